# AddressSanitizer and UndefinedBehaviorSanitizer on everything the development preset builds.
# Five of UBSan's checks are left out, for most of the compile time they cost: a null
# dereference already stops the program under AddressSanitizer with its stack, x86-64 loads and
# stores any alignment, a call on an object of the wrong dynamic type (vptr) comes mostly from
# freed or overwritten memory, which AddressSanitizer reports where it happens, and a load or
# store past the end of an object (object-size) is what AddressSanitizer checks on every access
# (the check cost 7 % of a screen batch's compile and 13 % of a logic batch's). The check of
# pointer arithmetic that wraps (pointer-overflow) instruments every iterator step of the
# containers: it cost 7-10 % of a screen or logic batch's compile, most of what UBSan still
# cost, and a wrapped pointer faults, or AddressSanitizer reports it, where it is used. The
# checks on arithmetic (signed overflow, shifts, division by zero), bounds, enums, bools and
# missing returns stay.
#
# AddressSanitizer's check of a stack variable used after its scope ended (and of a temporary used
# after its full expression) poisons and unpoisons every local and temporary at the edges of its
# scope. The screens build their widget trees from thousands of temporaries (option structs,
# initializer lists, closures), where that costs a fifth of their compile time (113 s -> 89 s for
# a batch of 24 pages) and a seventh of the test programs' (76 s -> 65 s); the logic spends 3 %
# on it and keeps it. `veltaro_without_scope_checks(target)` leaves it out of a target; the heap,
# stack-overflow, global and use-after-free checks stay everywhere.
function(veltaro_without_scope_checks target)
  if(VELTARO_SANITIZE)
    target_compile_options(${target} PRIVATE -fno-sanitize-address-use-after-scope)
  endif()
endfunction()

if(VELTARO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -fno-sanitize=alignment,null,vptr,object-size,pointer-overflow)
  add_link_options(-fsanitize=address,undefined)
endif()
