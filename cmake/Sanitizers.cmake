# AddressSanitizer and UndefinedBehaviorSanitizer on everything the development preset builds.
# Three of UBSan's checks are left out, for a quarter of the compile time they cost: a null
# dereference already stops the program under AddressSanitizer with its stack, x86-64 loads and
# stores any alignment, and a call on an object of the wrong dynamic type (vptr) comes mostly from
# freed or overwritten memory, which AddressSanitizer reports where it happens. The checks on
# arithmetic (signed overflow, shifts, division by zero), bounds, pointer overflow, enums, bools
# and missing returns stay.
if(VELTARO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined -fno-sanitize=alignment,null,vptr)
  add_link_options(-fsanitize=address,undefined)
endif()
