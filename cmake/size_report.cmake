# The installer's own code, attributed to its sources for `make bench-setup`: with link-time
# optimisation setup.exe's code is one object, so the size report links it a second time
# without, every function and constant in a section of its own, and reads the link map.
# Never shipped and not part of `make build`: tools/bench-setup.sh builds `setup_sizes`.
get_target_property(size_sources mossel SOURCES)
get_target_property(size_pure_sources mossel_pure SOURCES)
add_library(mossel_sizes STATIC EXCLUDE_FROM_ALL ${size_sources} ${size_pure_sources})
add_dependencies(mossel_sizes catalogue_texts)
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/catalogue_texts.cpp
  TARGET_DIRECTORY mossel_sizes PROPERTIES GENERATED TRUE)
target_include_directories(mossel_sizes PUBLIC ${CMAKE_SOURCE_DIR})
# As in the shipped build: the expander and the checksum are optimised for speed.
set_source_files_properties(payload/szdd.cpp payload/checksum.cpp TARGET_DIRECTORY mossel_sizes
                            PROPERTIES COMPILE_OPTIONS "-O2;-mtune=generic")
target_compile_definitions(mossel_sizes PUBLIC WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501
                           _WIN32_IE=0x0501 STRICT)
target_compile_options(mossel_sizes PRIVATE ${MOSSEL_PRODUCT_FLAGS} -ffunction-sections
                       -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables -mtune=i386)
target_link_libraries(mossel_sizes PUBLIC comctl32 shell32 ole32 lz32 gdi32 user32 advapi32 shlwapi)
add_executable(setup_sizes WIN32 EXCLUDE_FROM_ALL app/main.cpp app/process_entry.cpp
               app/system_imports.cpp app/runtime_division.cpp)
target_compile_options(setup_sizes PRIVATE ${MOSSEL_PRODUCT_FLAGS} -fno-asynchronous-unwind-tables)
target_link_options(setup_sizes PRIVATE ${MOSSEL_LINK_FLAGS} -s -Wl,--gc-sections
                    -nostartfiles -Wl,-e,_processEntry@0 -Wl,-Map=${CMAKE_BINARY_DIR}/setup_sizes.map)
target_link_libraries(setup_sizes PRIVATE mossel_sizes)
