// The host's stored functions and procedures (company context, NLS settings (accepted, without effect), company
// permission, readable error messages, accounting inconsistencies, code and label formatting) as SQLite user
// functions of one connection, with the per-connection state that Oracle keeps in the session (package
// variables). The dialect layer finds them through HostFunctions(): Oracle name, SQLite name, arity and result
// type.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/oracle/translator.h"

struct sqlite3;

namespace est03::db {

// One accounting inconsistency found by the online accounting check, waiting to be written to
// KOLVA_FIS.INCONSISTENCIA_CONTABILIZACAO by GRAVA_INCONSISTENCIA.
struct Inconsistencia {
  std::optional<double> codigoEmpresa;
  std::optional<double> data;
  std::optional<double> chave;
  std::string especie;
  std::string documento;
  std::string descricaoErro;
};

// The companies' traceability masks as last read, kept while the database file's data version (which moves
// with every commit, this connection's or another's) stays the same.
struct MaskCache {
  uint32_t dataVersion = 0;
  std::map<double, std::string> masks;  // company -> mask ("" when none)
};

// What an Oracle session keeps between statements besides its company and user (those are the connection's
// row of the session table KOLVA.SESSAO, made by CreateSessionObjects). One per connection; the functions
// registered on a connection read and write the session given to RegisterHostObjects, which must outlive the
// registration.
struct HostSession {
  std::vector<Inconsistencia> inconsistencias;
  MaskCache masks;
};

// Registers every host function and procedure on the connection, bound to the session.
void RegisterHostObjects(sqlite3* db, HostSession* session);

// The host objects as the dialect layer's catalog lists them.
const std::vector<oracle::CatalogFunction>& HostFunctions();

// KOLVA.PKG_ERRO.MENSAGEM_ERRO: a short Portuguese message for a raw error text (an Oracle "ORA-nnnnn: ..."
// text, possibly wrapped by the access layer and followed by stack lines, or SQLite's own); a user-raised
// ORA-20000..20999 gives its own text; an unknown error its text without the ORA prefix and the stack lines.
// The known errors and their messages are the table of error_messages.h.
std::string MensagemErro(std::string_view rawError);

// KOLVA.SO_NUMERO: the decimal digits of the text, in order.
std::string SoNumero(std::string_view text);

// KOLVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE with the company's mask already read: the code's
// letters and digits placed into the mask's '9' positions, the mask's other characters written between them;
// characters beyond the mask follow at the end. An empty mask leaves the code as it is.
std::string ReformataRastreabilidade(std::string_view mascara, std::string_view codigo);

// KOLVA_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE: the lot label following the destination's format. In the format,
// runs of the capitals D (day), M (month), A (year: its last digits), P (product code) and S (lot sequence) are
// replaced by the zero-padded value (a longer code or sequence is kept whole); text in double quotes and every
// other character are written as they stand. An empty format means "DDMMAA-SSS".
std::string EtiquetaLote(double dataLote, std::string_view codigoProduto, double sequencia,
                         std::string_view formato);

}  // namespace est03::db
