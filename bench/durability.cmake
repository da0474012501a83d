# The cost of crash safety: engine durability modes beside SQLite synchronous OFF and FULL.
# Included from bench/CMakeLists.txt; run by hand: bench_durability [N] [seed] [directory].
add_executable(bench_durability ${CMAKE_CURRENT_LIST_DIR}/durability_bench.cpp
               ${CMAKE_CURRENT_LIST_DIR}/record_generator.cpp
               ${CMAKE_CURRENT_LIST_DIR}/engine_store.cpp ${CMAKE_CURRENT_LIST_DIR}/sqlite_store.cpp)
target_link_libraries(bench_durability PRIVATE engine SQLite::SQLite3)
