// Fuzz target of the dialect layer on token soups: each input byte picks one token of the dialect (keywords,
// operators, the host's tables, columns and functions, literals, parameters, comments), so mutations stay
// close to statements the parser takes far into its grammar.
#include <iterator>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "run_statement.h"

namespace {

// Each input byte picks the entry at its value modulo the table's length. "(", ")" and "," are
// listed twice, so they come up about twice as often as any other token.
constexpr std::string_view kTokens[] = {
    "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "GROUP BY", "HAVING", "ORDER BY", "UNION ALL", "UNION",
    "MINUS", "INTERSECT", "DISTINCT", "CASE", "WHEN", "THEN", "ELSE", "END", "IN", "EXISTS", "BETWEEN", "LIKE",
    "ESCAPE", "IS", "NULL", "ASC", "DESC", "NULLS FIRST", "NULLS LAST", "AS", "JOIN", "LEFT JOIN", "ON",
    "INSERT INTO", "VALUES", "UPDATE", "SET", "DELETE", "BEGIN", "END;", "OVER", "PARTITION BY", "*", "(", ")",
    "(", ")", ",", ",", ".", ";", "+", "-", "/", "||", "=", "<>", "!=", "<", "<=", ">", ">=", "(+)", "DECODE(",
    "NVL(", "NVL2(", "TO_CHAR(", "TO_DATE(", "TO_NUMBER(", "TRUNC(", "ROUND(", "SUBSTR(", "LPAD(", "RPAD(",
    "INSTR(", "LENGTH(", "UPPER(", "LOWER(", "TRIM(", "LTRIM(", "RTRIM(", "REPLACE(", "ADD_MONTHS(",
    "LAST_DAY(", "ABS(", "MOD(", "SUM(", "COUNT(", "COUNT(*)", "MIN(", "MAX(", "AVG(", "ROW_NUMBER()",
    "COALESCE(", "GREATEST(", "LEAST(", "SIGN(", "CEIL(", "FLOOR(", "NULLIF(", "CONCAT(", "DUAL",
    "KOLVA.V_POSICAO_ETIQUETA V", "KOLVA_VEN.LINHA LI", "KOLVA_MAT.CAMARA CA", "KOLVA_MAT.ALMOXARIFADO A",
    "KOLVA.CLAUSULA_IN", "KOLVA_FIS.EMPRESA", "V.ID", "V.PESO", "V.QUANTIDADE", "V.DATA_PRODUCAO", "V.ID_CAMARA",
    "V.TIPO", "V.CODIGO_PRODUTO", "V.SEQUENCIAL_LINHA", "CA.ID_CAMARA", "CA.NAO_DISPONIVEL_VENDA",
    "LI.SEQUENCIAL_LINHA", "LI.DESCRICAO", "DUMMY", "CHAVE", "NUMERO", "CARACTER", "0", "1", "2.5", "1e125",
    "-1", "9223372036854775807", "'x'", "''", "'01/01/2024'", "'DD/MM/YYYY'", "'9G999D99'", "DATE '2024-01-01'",
    "SYSDATE", "USER", "ROWID", ":A", ":B", ":P_LINHA", ":a", "/* c */", "/* it's */", "-- c\n",
    "\"a\"", "\"A\"", "KOLVA.SO_NUMERO(", "KOLVA_PCP.NUMERO_REFERENCIA_CLIENTE(",
    "KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(", "KOLVA.PKG_KOLVA.GET_EMPRESA", "KOLVA.PKG_KOLVA.SET_EMPRESA(",
    "X", "Y", "T", "/*P_X(I)*/", "/*P_X(F)*/", "::", "'a::b'",
};

}  // namespace

// An empty input builds an empty statement, which is still passed to RunStatement.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string sql;
  for (size_t i = 0; i < size; ++i) {
    // Tokens are joined with one space so that neighbouring words never merge. For example, the
    // bytes {0, 1} give "SELECT FROM". The "-- c\n" token carries its own newline, so the comment
    // ends before the next token.
    if (i) sql += ' ';
    sql += kTokens[data[i] % std::size(kTokens)];
  }
  // The return value is always 0, whatever RunStatement did with the text.
  est03::fuzz::RunStatement(sql);
  return 0;
}
