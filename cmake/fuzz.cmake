# libFuzzer targets (clang only). With FUZZ=ON every library is built instrumented for
# libFuzzer's coverage and under AddressSanitizer and UndefinedBehaviorSanitizer, so a
# fuzz target links the same libraries the programs link and follows them as they grow.
#   cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
#     -DBUILD_TESTING=ON -DFUZZ=ON
#   cmake --build build-fuzz --target fuzz_targets
#   tests/fuzz/run_fuzz_targets.sh build-fuzz 60     # each target a minute
# build-fuzz/fuzz_targets.txt lists every target with its corpus folders.
if(FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "FUZZ=ON needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
  set(FUZZ_TARGET_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
  file(WRITE ${FUZZ_TARGET_LIST} "")
endif()

# add_fuzz_target(name SOURCES files... LIBRARIES targets... CORPUS folders...
#                 [OPTIONS libFuzzer options...] [DEPENDS targets...])
# Nothing without FUZZ. The first corpus folder is replayed and mutated; fresh inputs go
# to a folder of the run's own (the saved corpus is never written by a run).
function(add_fuzz_target name)
  if(NOT FUZZ)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;CORPUS;OPTIONS;DEPENDS")
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_targets ${name})
  if(arg_DEPENDS)
    add_dependencies(${name} ${arg_DEPENDS})
  endif()
  list(JOIN arg_CORPUS " " corpus)
  list(JOIN arg_OPTIONS " " options)
  file(APPEND ${FUZZ_TARGET_LIST} "${name}|${corpus}|${options}\n")
endfunction()
