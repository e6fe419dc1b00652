add_executable(bench_driver ${CMAKE_CURRENT_SOURCE_DIR}/driver_bench.cpp)
target_link_libraries(bench_driver PRIVATE est03_stock_report Qt6::Widgets)
target_compile_definitions(bench_driver PRIVATE EST03_DEMO_DB_TOOL="$<TARGET_FILE:est03-demo-db>"
                                               EST03_REPORT_TOOL="$<TARGET_FILE:est03-report>"
                                               EST03_SQL_TOOL="$<TARGET_FILE:est03-sql>")
add_dependencies(bench_driver est03-demo-db est03-report est03-sql)
list(APPEND EST03_BENCHES bench_driver)
