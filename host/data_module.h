// The data module: the one named connection Data_Base through which every query of the module runs, the
// handoff of the host's connection and session parameters, the set-up of a connection the module makes by
// itself, the translation dispatcher and the localizer of the toolkit's texts.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "db/database.h"
#include "db/driver.h"
#include "forms/language.h"
#include "host/localizer.h"

class TDataModule_Library : public QObject {
  Q_OBJECT
 public:
  // Runs DataModuleCreate.
  explicit TDataModule_Library(QObject* parent = nullptr);
  ~TDataModule_Library() override;

  // The handoff's database steps: closes what runs on Data_Base, attaches the host's connection, takes over the
  // session parameters the host left (the rows are deleted), attaches again and switches the language. A
  // failure leaves the steps already done; after the parameters are read it leaves Database1 detached.
  void SyncConnection(std::shared_ptr<est03::db::Connection> host);

  // The session parameters, "name=value" lines read from KOLVA.KOLVA_SESSION in N_VALUE order; the rows are
  // deleted (no commit: the host's session decides).
  std::string LeParametrosSessao();
  // Runs after a connection the module made by itself: role, NLS settings and the default company.
  void Database1AfterConnect();
  void SetEmpresa(double codigo_empresa);
  // Loads "traducaodevexpress.ini" from the host executable's folder when it is there.
  void DataModuleCreate();

  est03::db::Database Database1{"Data_Base"};
  est03::ui::LanguageDispatcher siLangDispatcher_Main;
  est03::host::Localizer cxLocalizer;
};

extern TDataModule_Library* DataModule_Library;
