// The stock report window "EST03 - Estoque Físico de Produto Acabado": the filter panel (code fields with their
// search buttons and descriptions, product types, date ranges, multi-value lists, the break and the report
// options) with the rules that enable, show, reset and resize its controls. Each call of the host creates one;
// the module-wide reference always names the latest.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <string_view>
#include <vector>

#include "db/query.h"
#include "forms/print_form.h"
#include "forms/workbook.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace est03::report {
class Report;
class QueryPipeline;
struct Component;
}  // namespace est03::report

namespace est03::ui {
class DateEdit;
class RadioGroup;
}  // namespace est03::ui

class TF_REstoqueGeral : public TF_Print_Form5 {
  Q_OBJECT
 public:
  // The position of the break that shows the address rows.
  static constexpr int kQuebraCamaraEndereco = 14;
  // The line code as the line field finds a line: a text of digits compared without its leading zeros.
  static constexpr const char* kCodigoLinhaSemZeros = "LTRIM(CODIGO_LINHA, '0')";

  explicit TF_REstoqueGeral(QWidget* parent = nullptr);
  ~TF_REstoqueGeral() override;

  void FormCreate() override;
  void FormShow() override;

  // One report run, for either tool-bar button; Sender is the button clicked.
  virtual void Imprime_Visualiza(QObject* Sender);
  // The run up to the opened main query of the chosen break: validation of the filters, the product line,
  // staging of the lists, the base-date check and the parameters. The opened main query, or nullptr when the
  // run was refused (after its one message) or no break is chosen. Unforeseen errors propagate.
  est03::db::Query* openMainQuery();
  // The checks of the date ranges and of the stock-age bounds: false after the refusal's message.
  bool ValidaPeriodos();
  bool ValidaDiasEstoque();
  // The main query of a break position, nullptr outside the break list.
  est03::db::Query* mainQueryOf(int quebra);
  void B_VisualizaClick(QObject* Sender) override { Imprime_Visualiza(Sender); }
  void B_ImprimeClick(QObject* Sender) override { Imprime_Visualiza(Sender); }

  // Panel rules.
  bool CamaraPossuiEstruturaEndereco(double codigoCamara);
  void ConfiguraPainelLote(double codigoEmpresa);
  void ConfiguraPainelEndereco(bool exibir);
  void ckbMixProdutoClick();
  void chkTendalClick();
  void chkDesossaClick();
  void chkMiudosClick();
  void chkSubProdutoClick();
  void ckbDataBaseClick();
  void Chk_PeriodoClick();
  void chk_dataEmbalagemClick();
  void rgTipoRelatorioClick();
  void cmbQuebraChange();
  void cmbQuebraCloseUp();
  void EdtDiasEstoqueIniExit();
  void EdtDiasEstoqueFimExit();
  void edtEspecieMovimentoEnter();
  void edtEspecieMovimentoExit();
  void memoLoteAbateEnter();
  void memoLoteAbateExit();

  // Lookups and searches of the code fields.
  void edt_empresaExit();
  void Edt_AlmoxarifadoExit();
  void edLinhaExit();
  void edCamaraExit();
  void edContratoExit();
  void edtConservacaoExit();
  void EdtProdutoExit();
  void edtMixProdutoExit();
  void Edt_EnderecoExit();
  virtual void btn_empresaClick(QObject* Sender);
  virtual void b_almoxarifadoClick(QObject* Sender);
  virtual void b_LinhaClick(QObject* Sender);
  virtual void b_CamaraClick(QObject* Sender);
  virtual void b_ContratoClick(QObject* Sender);
  virtual void btnConservacaoClick(QObject* Sender);
  virtual void SpeedButton1Click(QObject* Sender);
  virtual void btnMixProdutoClick(QObject* Sender);
  virtual void SpB_EnderecoClick(QObject* Sender);
  virtual void btnLoteAbateClick(QObject* Sender);
  virtual void btnEspecieMovimentoClick(QObject* Sender);
  void CarregaAlmoxarifadoPadrao(const QString& codigoEmpresa);
  // Shows the description of the warehouse code (a code of another company is not found); with pesquisar the
  // code is first chosen in the warehouse search, whose cancel means all warehouses.
  void PesquisaAlmoxarifado(int codigoEmpresa, QString& codigoAlmoxarifado, bool pesquisar);

  // Panels, top to bottom.
  QFrame* pnlFiltro;
  QFrame* pnlLote;
  QFrame* pnlChekCamara;
  QFrame* pnlListarCaixasProducaoBloqueada;
  QFrame* pnlquebra;
  QFrame* Pnl_Quebra;
  QFrame* Pnl_CamaraEndereco;
  QFrame* Pnl_Endereco;
  QFrame* Pnl_EstruturaEndereco;
  QFrame* Pnl_Opcao;

  // pnlFiltro.
  QLineEdit* edt_empresa;
  QToolButton* btn_empresa;
  QLabel* Label4;
  QLabel* lblAlmoxarifado;
  QLineEdit* Edt_Almoxarifado;
  QToolButton* b_almoxarifado;
  QLabel* lbl_AlmoxarifadoDescricao;
  QLineEdit* edLinha;
  QToolButton* b_Linha;
  QLabel* lblLinha;
  QLineEdit* edCamara;
  QToolButton* b_Camara;
  QLabel* lblCamara;
  QLineEdit* edContrato;
  QToolButton* b_Contrato;
  QLabel* lblContrato;
  QLabel* lblConservacao;
  QLineEdit* edtConservacao;
  QToolButton* btnConservacao;
  QLabel* txtConservacao;
  QLineEdit* EdtProduto;
  QToolButton* SpeedButton1;
  QLabel* Label8;
  QCheckBox* ckbMixProduto;
  QLineEdit* edtMixProduto;
  QToolButton* btnMixProduto;
  QLabel* txtMixProduto;
  QLabel* lblSIF;
  QPlainTextEdit* MemoSIF;
  QLabel* lblTipoProduto;
  QCheckBox* chkTendal;
  QCheckBox* chkDesossa;
  QCheckBox* chkMiudos;
  QCheckBox* chkSubProduto;
  QCheckBox* ckbDataBase;
  est03::ui::DateEdit* edtDataBase;
  QCheckBox* Chk_Periodo;
  est03::ui::DateEdit* DT_Inicial;
  est03::ui::DateEdit* DT_Final;
  QCheckBox* chk_dataEmbalagem;
  est03::ui::DateEdit* DT_EmbalagemInicio;
  est03::ui::DateEdit* DT_EmbalagemFim;
  QLineEdit* EdtDiasEstoqueIni;
  QLineEdit* EdtDiasEstoqueFim;
  QPlainTextEdit* edtEspecieMovimento;
  QToolButton* btnEspecieMovimento;

  // The other panels.
  QLabel* lblLoteAbate;
  QPlainTextEdit* memoLoteAbate;
  QToolButton* btnLoteAbate;
  QCheckBox* chkListarSomenteCaixasDisponivel;
  QLabel* lblProducaoBloqueada;
  est03::ui::RadioGroup* grpbxProducaoBloqueada;
  QLabel* LblQuebra;
  QComboBox* cmbQuebra;
  QLabel* Label12;
  QLineEdit* Edt_Endereco;
  QToolButton* SpB_Endereco;
  QLabel* Lbl_Endereco;
  QLineEdit* Edt_CamaraRua;
  QLineEdit* Edt_CamaraColuna;
  QLineEdit* Edt_CamaraNivel;
  QLineEdit* Edt_CamaraApto;
  QLabel* LblOpcao;
  QGroupBox* grbRelAnalitico;
  est03::ui::RadioGroup* rgTipoRelatorio;
  est03::ui::RadioGroup* rgOrdenacao;
  QCheckBox* chkAgruparEnderecadas;

  // The query templates (stock_report/templates), read when the window is created, each opened through its
  // before-open handler (registered in report_window_templates.cpp, written in report_window_handlers.cpp).
  // Synthetic templates, in break order (Q_Produto serves three breaks).
  est03::db::Query Q_Linha;
  est03::db::Query Q_Contrato;
  est03::db::Query Q_Data;
  est03::db::Query Q_DataEmbalagem;
  est03::db::Query Q_Produto;
  est03::db::Query Q_Camara;
  est03::db::Query Q_Rastreabilidade;
  est03::db::Query Q_Grupo;
  est03::db::Query Q_TipoConservacao;
  est03::db::Query qryLinhaAbate;
  est03::db::Query Q_Nomenclatura;
  est03::db::Query Q_LoteSeparacao;
  est03::db::Query Q_CamaraEndereco;
  est03::db::Query Q_Almoxarifado;
  est03::db::Query Q_DataFornecedor;

  // Detail and addressed detail templates, one per break with a box list.
  est03::db::Query Q_LinhaAna;
  est03::db::Query Q_LinhaAnaEnderecadas;
  est03::db::Query Q_ContratoAna;
  est03::db::Query Q_ContratoAnaEnderecadas;
  est03::db::Query Q_DataAna;
  est03::db::Query Q_DataAnaEnderecadas;
  est03::db::Query Q_DataEmbalagemAna;
  est03::db::Query Q_DataEmbalagemAnaEnderecadas;
  est03::db::Query Q_ProdutoAna;
  est03::db::Query Q_ProdutoAnaEnderecadas;
  est03::db::Query Q_CamaraAna;
  est03::db::Query Q_RastreabilidadeAna;
  est03::db::Query Q_RastreabilidadeAnaEnderecadas;
  est03::db::Query Q_GrupoAna;
  est03::db::Query Q_GrupoAnaEnderecadas;
  est03::db::Query Q_TipoConservacaoAna;
  est03::db::Query Q_TipoConservacaoAnaEnderecadas;
  est03::db::Query qryLinhaAbateAnalitico;
  est03::db::Query qryLinhaAbateAnaliticoEnd;
  est03::db::Query Q_NomenclaturaAna;
  est03::db::Query Q_NomenclaturaAnaEnderecada;
  est03::db::Query Q_LoteSeparacaoAna;
  est03::db::Query Q_LoteSeparacaoAnaEnderecadas;
  est03::db::Query Q_AlmoxarifadoAna;
  est03::db::Query Q_AlmoxarifadoAnaEnderecadas;
  est03::db::Query Q_DataAnaFornecedor;
  est03::db::Query Q_DataAnaEnderecadasFornecedor;

  // The company parameter that shows the lot row (no handler).
  est03::db::Query Q_Parametros;

  // Before-open handlers of the synthetic templates.
  void Q_LinhaBeforeOpen(est03::db::Query& DataSet);
  void Q_ContratoBeforeOpen(est03::db::Query& DataSet);
  void Q_DataBeforeOpen(est03::db::Query& DataSet);
  void Q_DataEmbalagemBeforeOpen(est03::db::Query& DataSet);
  void Q_ProdutoBeforeOpen(est03::db::Query& DataSet);
  void Q_CamaraBeforeOpen(est03::db::Query& DataSet);
  void Q_RastreabilidadeBeforeOpen(est03::db::Query& DataSet);
  void Q_GrupoBeforeOpen(est03::db::Query& DataSet);
  void Q_TipoConservacaoBeforeOpen(est03::db::Query& DataSet);
  void qryLinhaAbateBeforeOpen(est03::db::Query& DataSet);
  void Q_NomenclaturaBeforeOpen(est03::db::Query& DataSet);
  void Q_LoteSeparacaoBeforeOpen(est03::db::Query& DataSet);
  void Q_CamaraEnderecoBeforeOpen(est03::db::Query& DataSet);
  void Q_AlmoxarifadoBeforeOpen(est03::db::Query& DataSet);
  void Q_DataFornecedorBeforeOpen(est03::db::Query& DataSet);

  // Before-open handlers of the detail and addressed detail templates (report_window_detail_handlers.cpp).
  void Q_LinhaAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_LinhaAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_ContratoAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_ContratoAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_DataAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_DataAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_DataEmbalagemAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_DataEmbalagemAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_ProdutoAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_ProdutoAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_CamaraAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_RastreabilidadeAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_RastreabilidadeAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_GrupoAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_GrupoAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_TipoConservacaoAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_TipoConservacaoAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void qryLinhaAbateAnaliticoBeforeOpen(est03::db::Query& DataSet);
  void qryLinhaAbateAnaliticoEndBeforeOpen(est03::db::Query& DataSet);
  void Q_NomenclaturaAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_NomenclaturaAnaEnderecadaBeforeOpen(est03::db::Query& DataSet);
  void Q_LoteSeparacaoAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_LoteSeparacaoAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_AlmoxarifadoAnaBeforeOpen(est03::db::Query& DataSet);
  void Q_AlmoxarifadoAnaEnderecadasBeforeOpen(est03::db::Query& DataSet);
  void Q_DataAnaFornecedorBeforeOpen(est03::db::Query& DataSet);
  void Q_DataAnaEnderecadasFornecedorBeforeOpen(est03::db::Query& DataSet);
  // What a break's box lists take from the master template's current row.
  struct DetailKeys;

  // The template query of that name, nullptr when the window holds none.
  est03::db::Query* templateQuery(std::string_view name);

  // The layout of the chosen break and type, loaded for this run with main as its data, the box lists over the
  // window's detail templates and the band computations bound; it stays until the next run.
  est03::report::Report& PrepareReport(est03::db::Query& main);
  std::unique_ptr<est03::report::Report> ppReport;
  // The sheet of the boxes for the workbook of the report (box_sheet.cpp): product, list, production date, box
  // number, weight, chamber and address of every box the analytic type lists; nullptr in the synthetic type.
  const est03::ui::ListSheet* BoxListSheet();

  // Band computations (report_window_bands.cpp): binds the page header's and the detail's before-print
  // computations of the layout the report was loaded from.
  void BindBandComputations(est03::report::Report& report);
  // The blocked-production echo of a page header: its printable check box and label.
  void ExibeFiltroProducaoBloqueada(est03::report::Component& check, est03::report::Component& label);

  // The address filter: the id of the address found, and the chamber the address rows were set up for.
  QString V_Id_EnderecoAlmoxarifado;
  QString V_CodigoCamara;

  // Run state, written by each run and read while the report prints.
  double v_sequencialLinha = 0;
  double vUtilizaFiltroLote = 0;
  double vUtilizaFiltroSIF = 0;
  double vUtilizaFiltroEspecieMovimento = 0;
  double vUtilizaFiltroMixProduto = 0;
  double vUtilizaFiltroDataBase = 0;
  QString cabecalhoSIF;
  QString cabecalhoEspecieMovimento;
  QString cabecalhoMixProduto;

 private:
  // Steps of a run (report_window_driver.cpp).
  void stageLists();
  void stageList(QPlainTextEdit* memo, int32_t chave, double& flag, QString* cabecalho, bool numeric);
  void stageMix();
  bool dataBaseAllowed();
  void bindMainParameters(est03::db::Query& query, int quebra);

  void buildFilterPanel();
  void buildLotPanel();
  void buildOptionPanels();
  void buildTabOrder();
  void bindHandlers();
  void bindKeys();
  void tipoProdutoClick(QCheckBox* proximo);

  std::vector<std::unique_ptr<est03::report::QueryPipeline>> pipelines_;
  std::unique_ptr<est03::ui::ListSheet> boxSheet_;

  // The common steps of the header and detail computations (report_window_bands.cpp).
  void headerComputation(est03::report::Report& report, const char* stem, int kind);
  void detailComputation(est03::report::Report& report, const char* first, const char* second, bool switchesTitle);

  // Template set-up and the steps the before-open handlers share (report_window_handlers.cpp).
  void createTemplates();
  // Switches off, in one call, every tag of the query's template and the slaughter-lot tag.
  void switchAllSegmentsOff(est03::db::Query& q);
  // Switches the segments of one tag on (one call per tag).
  static void switchSegmentOn(est03::db::Query& q, const char* tag);
  // The filters every handler switches and binds alike: packing period, movement kinds, product mix,
  // conservation type and boxes available for sale.
  void switchPanelSegments(est03::db::Query& q);
  // The base-date segment, when the base date filters, with DATA_BASE bound: an empty base date is null, not
  // the empty date's day count (as the run driver binds it for the master).
  void switchBaseDate(est03::db::Query& q);
  // The synthetic handler: every filter segment by its rule and the ordering (the expiry-date orderings replace
  // the plain ones when withExpiryOrder is true).
  void switchSyntheticSegments(est03::db::Query& q, bool withExpiryOrder);
  // The detail handler (report_window_detail_handlers.cpp): the list q of the master template's current row;
  // an addressed list has no not-addressed condition to switch.
  void openDetail(est03::db::Query& q, est03::db::Query& master, const DetailKeys& keys, bool addressed);
};

// The window created by the latest call of the host; cleared when that window goes.
extern QPointer<TF_REstoqueGeral> F_REstoqueGeral;
