add_executable(bench_hostdb ${CMAKE_CURRENT_SOURCE_DIR}/hostdb_bench.cpp)
target_link_libraries(bench_hostdb PRIVATE est03_demo_plant est03_db)
list(APPEND EST03_BENCHES bench_hostdb)
