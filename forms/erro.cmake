# The application-wide error dialog and the listing of accounting inconsistencies, with their pictures and the
# listing's report layout as resources.
add_library(est03_forms_erro STATIC
  ${CMAKE_CURRENT_LIST_DIR}/erro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/inconsistencia_contabil.cpp)
target_include_directories(est03_forms_erro PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(est03_forms_erro PUBLIC est03_forms_windows est03_forms_messages est03_report est03_db)
qt_add_resources(est03_forms_erro "erro_resources"
  PREFIX "/forms"
  BASE ${CMAKE_CURRENT_LIST_DIR}
  FILES
    ${CMAKE_CURRENT_LIST_DIR}/images/erro_fundo.png
    ${CMAKE_CURRENT_LIST_DIR}/images/erro_icone.png
    ${CMAKE_CURRENT_LIST_DIR}/layouts/inconsistencia_contabil.json)
