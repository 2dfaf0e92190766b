# Links ELF programs with LLVM's lld where the compiler can: it links this project's programs in
# about a third of GNU ld's time (checker_tests: 0.6 s against 2.0 s), which every build pays, and
# every mutant's relink in the mutation preset. Windows programs keep MinGW's own linker.
# -DVORN_FAST_LINKER=OFF links with the compiler's default.
option(VORN_FAST_LINKER "Link ELF programs with lld, where the compiler can" ON)
if(VORN_FAST_LINKER AND NOT MINGW)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld VORN_LINKS_WITH_LLD)
  if(VORN_LINKS_WITH_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
