// The statements are sent as the host's database layer always sent them; values typed by the user reach them
// only as bound parameters.
#include "db/lookups.h"

#include <QString>

#include "db/errors.h"
#include "db/query.h"

namespace est03::db {

std::string NomeEmpresa(double codigoEmpresa) {
  // A code of 0 or below means all companies and never reaches the database.
  if (codigoEmpresa <= 0) return "<Todas>";
  Query q;
  q.sql().add("select RAZAO_SOCIAL NOME from KOLVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa");
  q.paramByName("empresa").setAsFloat(codigoEmpresa);
  q.open();
  // The name is upper-cased through QString so that accented letters are converted too, not only
  // ASCII ones.
  return QString::fromStdString(q.fieldByName("NOME").asString()).toUpper().toStdString();
}

std::optional<std::string> LogotipoEmpresa() {
  // Every exception is caught here, so any failure on the way ends as no logo instead of reaching
  // the error handler.
  try {
    Query q;
    q.sql().add("SELECT LOGOTIPO FROM KOLVA_FIS.EMPRESA");
    // The current company comes from the host's session function inside the statement, so nothing
    // is bound.
    q.sql().add(" WHERE CODIGO_EMPRESA = KOLVA.PKG_KOLVA.GET_EMPRESA");
    q.open();
    if (q.eof() || q.fieldByName("LOGOTIPO").isNull()) return std::nullopt;
    return q.fieldByName("LOGOTIPO").value().bytes();
  } catch (...) {
    return std::nullopt;
  }
}

std::string UsuarioBanco() {
  Query q;
  q.sql().add("select user \"USER\" from dual");
  q.open();
  return q.fieldByName("USER").asString();
}

Variant BuscaCampo(const std::string& table, const std::string& field, const std::string& keyColumn,
                   const std::string& condition, const Variant& key) {
  Query q;
  // The key's marker is named "1", looked up like any other named parameter; the extra condition
  // is appended in parentheses so that an OR inside it stays within the AND.
  q.sql().add("SELECT " + field + " FROM " + table + " WHERE " + keyColumn + " = :1");
  if (!condition.empty()) q.sql().add("AND (" + condition + ")");
  // The key is always sent as text, whatever its kind, leaving the conversion to the database.
  q.paramByName("1").setAsString(key.toString());
  q.open();
  // No matching row gives Null rather than an error.
  if (q.eof()) return Variant::Null();
  return q.field(0).value();
}

int32_t EmpresaAtual() {
  Query q;
  q.sql().add("select KOLVA.PKG_KOLVA.Get_Empresa EMPRESA from dual");
  q.open();
  return q.fieldByName("EMPRESA").asInteger();
}

double DataHoraServidor() {
  Query q;
  q.sql().add("SELECT SYSDATE \"Data\" FROM DUAL");
  q.open();
  return q.fieldByName("Data").asDateTime();
}

void LimpaClausulaIn(int32_t chave) {
  Query q;
  q.sql().add("DELETE KOLVA.CLAUSULA_IN WHERE CHAVE = :Chave");
  q.paramByName("Chave").setAsInteger(chave);
  q.execSQL();
}

void InsereClausulaIn(int32_t chave, const Variant& valor) {
  const char* column = nullptr;
  // The Variant's kind picks the staging column: numbers go to NUMERO, dates to DATA, texts to
  // CARACTER; each fragment also closes the column list.
  switch (valor.type()) {
    case VarType::SmallInt:
    case VarType::Integer:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte:
      column = "NUMERO ) ";
      break;
    case VarType::Date:
      column = "DATA )";
      break;
    case VarType::String:
    case VarType::UString:
      column = "CARACTER ) ";
      break;
    default:
      throw DatabaseError("Tipo de dado inválido!");
  }
  Query q;
  q.sql().add("INSERT INTO KOLVA.CLAUSULA_IN ( CHAVE , ");
  q.sql().add(column);
  q.sql().add("VALUES ( :CHAVE , :DADOS )");
  q.paramByName("CHAVE").setAsInteger(chave);
  // The value goes as text whichever column it fills, so the database converts it to that column's
  // type.
  q.paramByName("DADOS").setAsString(valor.toString());
  q.execSQL();
}

}  // namespace est03::db
