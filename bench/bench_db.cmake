add_executable(bench_db ${CMAKE_CURRENT_SOURCE_DIR}/db_bench.cpp)
target_link_libraries(bench_db PRIVATE est03_db)
target_include_directories(bench_db PRIVATE ${PROJECT_SOURCE_DIR}/tests/oracle)
target_compile_definitions(bench_db PRIVATE EST03_DEMO_DB_TOOL="$<TARGET_FILE:est03-demo-db>"
                                           ORACLE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/oracle/data")
add_dependencies(bench_db est03-demo-db)
list(APPEND EST03_BENCHES bench_db)
