// The line break's synthetic template as the tests and benchmarks keep it (data/q_linha.sql), with its segment
// tags and the switching a before-open handler does: every tag off, then the wanted ones on.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/segments.h"

namespace est03::db::oracle::test {

// The tags SwitchedLineTemplate turns off before it switches on the wanted ones. A tag left out of
// this list would keep whatever state the file gives it.
inline const std::vector<std::string> kLineTemplateTags = {"P_CANCELADO",
                                                           "P_EXPEDIDO",
                                                           "P_CODIGO_EMPRESA",
                                                           "P_LINHA",
                                                           "P_CONTRATO",
                                                           "SEM_CONTRATO",
                                                           "P_CAMARA",
                                                           "P_SEM_CAMARA",
                                                           "P_DATA",
                                                           "P_DATA_EMBALAGEM",
                                                           "P_ALMOXARIFADO",
                                                           "P_ESPECIE_MOVIMENTO",
                                                           "P_MIX_PRODUTO",
                                                           "P_DATA_BASE",
                                                           "P_ID_TIPO_CONSERVACAO",
                                                           "P_DISPONIVEL_VENDA",
                                                           "P_ORDER_CODIGO",
                                                           "P_ORDER_DESCRICAO",
                                                           "P_LOTE_ABATE"};

// Reads the whole template from the folder named by ORACLE_TEST_DATA on every call. If the file
// can't be opened, the result is empty text.
inline std::string LineTemplate() {
  std::ifstream in(std::string(ORACLE_TEST_DATA) + "/q_linha.sql");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Two passes in this order: every listed tag off, then the tags in on switched on. With on =
// {"P_LINHA"}, only that tag's segments end up enabled. Because the on pass runs second, it wins
// for any tag that appears in both lists.
inline std::string SwitchedLineTemplate(const std::vector<std::string>& on) {
  std::string text = AlternaSegmentos(LineTemplate(), kLineTemplateTags, false);
  return AlternaSegmentos(std::move(text), on, true);
}

}  // namespace est03::db::oracle::test
