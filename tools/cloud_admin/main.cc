// veltaro-cloud-admin: grants or removes the operator claim of an account of the embedded cloud.
#include <iostream>
#include <string>
#include <vector>

#include "app/core/platform/cloud/cloud_admin_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return veltaro::runCloudAdminCommand(args, std::cout, std::cerr);
}
