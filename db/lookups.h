// Single-value lookups and the IN-list staging table. Each routine creates its own query on Data_Base, uses it
// and frees it before returning; none keeps state between calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/variant.h"

namespace est03::db {

// Company name in upper case; "<Todas>" for a code of 0 or below (without touching the database); an empty
// text when no company has the code.
std::string NomeEmpresa(double codigoEmpresa);
// The logo of the session's current company as stored (the host keeps BMP pictures), or nothing (no row, no
// picture, or any error on the way). The caller decodes the picture.
std::optional<std::string> LogotipoEmpresa();
std::string UsuarioBanco();
// One field of the first row of table whose keyColumn equals key (bound as text), optionally with an extra
// condition; null when no row. table, field, keyColumn and condition are the calling code's own SQL fragments,
// never user input.
Variant BuscaCampo(const std::string& table, const std::string& field, const std::string& keyColumn,
                   const std::string& condition, const Variant& key);
// The session's current company code (0 when none is set).
int32_t EmpresaAtual();
// The database server's current date and time.
double DataHoraServidor();
// Deletes the list with this key from KOLVA.CLAUSULA_IN.
void LimpaClausulaIn(int32_t chave);
// Adds one value to the list with this key; the column follows the value's kind. A kind the table has no
// column for raises "Tipo de dado inválido!" before anything is executed.
void InsereClausulaIn(int32_t chave, const Variant& valor);

}  // namespace est03::db
