# The README's table of the Debian packages that its two presets need, against the lists the
# build itself installs from (cmake/debian_packages.cmake): `demo` builds the host, and `default`
# adds the tests and the browser tests.
#   SOURCE: the project's folder.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/cmake/debian_packages.cmake)

# A need's packages by name, without the command that may stand in for one ("nodejs=node").
function(packages_of out)
  set(names "")
  foreach(need IN LISTS ARGN)
    foreach(entry IN LISTS VORN_NEED_${need})
      string(REGEX REPLACE "=.*$" "" name "${entry}")
      list(APPEND names ${name})
    endforeach()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

file(READ ${SOURCE}/README.md readme)
foreach(preset_and_needs IN ITEMS "demo:host" "default:tests,browser_tests")
  string(REPLACE ":" ";" preset_and_needs "${preset_and_needs}")
  list(GET preset_and_needs 0 preset)
  list(GET preset_and_needs 1 needs)
  string(REPLACE "," ";" needs "${needs}")
  packages_of(expected ${needs})
  if(NOT readme MATCHES "\n\\| `${preset}` \\| ([^\n]*) \\|\n")
    message(FATAL_ERROR "README.md has no row for ${preset} in its table of packages")
  endif()
  string(REGEX MATCHALL "`[^`]+`" listed "${CMAKE_MATCH_1}")
  string(REPLACE "`" "" listed "${listed}")
  if(NOT listed STREQUAL expected)
    message(FATAL_ERROR "README.md lists for ${preset}: ${listed}\ncmake/debian_packages.cmake: ${expected}")
  endif()
  message("${preset}: ${listed}")
endforeach()
