/*
 * Drives the company registry screen TFormEmpresas through the ClientesTeste fixture. Each test
 * opens the screen with abre, fills or picks a record through its RegistroEditavel, then reads
 * back two things: the messages the fixture's messenger collected, and the stored rows through
 * plain SQL. Saves and other actions go through toolbar buttons, tabs and typed keys, so the
 * screen's own checks, focus moves and sub-page switching run as they would for a user. Field
 * checks are also called directly through RegrasClientes::ConfereCampo. Companies are seeded with
 * t.insere as pipe-separated text (code, person type, name, CNPJ). Extra rows are seeded with
 * ExecutaSql.
 */
#include "ClientesTeste.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "ContatosClientes.h"
#include "PaginaFilha.h"
#include "GradeRegistros.h"
#include "ModeloRegistros.h"
#include "PesquisaLista.h"
#include "Mensagens.h"
#include "PainelPesquisa.h"
#include "RegistroEditavel.h"
#include "RegrasClientes.h"
#include "TFormEmpresas.h"
#include "TFormSelEmpresa.h"
#include "TFormSelCidade.h"
#include "RoteiroModal.h"
#include "TFrameDBToolBar.h"
#include "GanchosAcesso.h"
#include "Lancador.h"
#include "TFormMostraAuditoria.h"
#include <QApplication>
#include <QTabBar>
#include <QTimer>
#include "PesquisaLista.h"
#include <QCheckBox>
#include <QLineEdit>
#include <atomic>
#include <thread>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QPushButton>
#include <QToolButton>

// The company registry on both engines: a new company saved with its defaults and
// exchange slots, the save checks in their order, the field checks (CNPJ, state
// registration against the city's UF, cities), the deletion refusals, the 180-day
// notice, occurrences numbered across companies and the other representatives' right.
class TstEmpresas : public QObject
{
    Q_OBJECT
private:
    // Fixture shared by every test. It holds the connection (db, banco), the collected messages
    // and their scripted answers (msg), the recorded and refused right requests (direitos), and
    // valor for one-value queries. prepara and encerra bracket each test.
    ClientesTeste t;
    // Guarded pointer: it turns null if the screen is destroyed during a test, so cleanup only
    // deletes a screen that still exists.
    QPointer<TFormEmpresas> tela;

    // Opens a new screen on the fixture's connection and keeps it in tela, so cleanup can discard
    // and delete it.
    TFormEmpresas *abre();
    // A new company filled so that every save check passes.
    void novaValida(TFormEmpresas *f, const QString &nome);
    // Saves the way a user does, by clicking the toolbar's Gravar button, so whatever the screen
    // connects to that button runs too.
    static void grava(TFormEmpresas *f) { f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click(); }
    // Selects the company with that code in the screen's list, ticking the "all" box first so the
    // list holds every company.
    void escolhe(TFormEmpresas *f, qint64 codigo);

private slots:
    // QtTest runs init before and cleanup after every test function, and again for each data row
    // of the data-driven ones.
    void init();
    void cleanup();
    void gravaNova();
    void verificacoesAoGravar_data();
    void verificacoesAoGravar();
    void cnpjZeradoRepete();
    void simplesNacional_data();
    void simplesNacional();
    void conferenciaCampo_data();
    void conferenciaCampo();
    void cidadeAoSairDoCampo_data();
    void cidadeAoSairDoCampo();
    void cidadeEscolhida();
    void exclusaoRecusada_data();
    void exclusaoRecusada();
    void exclusaoLevaContatos();
    void aviso180Dias_data();
    void aviso180Dias();
    void ocorrenciasNumeradasNoSistema();
    void alterarDeOutrosRepresentantes_data();
    void alterarDeOutrosRepresentantes();
    void selecaoDevolveEmpresa();
    void contatosNumeradosEPrincipal();
    void fechaComContatoPendente();
    void subPaginasAoNavegar();
    void auditoriaDaOcorrencia();
    void enviaEmailAoContato();
    void inscricaoRuralDeSaoPaulo();
    void contatosDeDuasEstacoes();
    void buscaSemLiteraisDaMascara_data();
    void buscaSemLiteraisDaMascara();
    void nomeComMarcadores();
};

// When prepara fails, init fails and QtTest skips the test body, so no test runs on a
// half-prepared database.
void TstEmpresas::init() { QVERIFY(t.prepara()); }

void TstEmpresas::cleanup()
{
    // Any pending insert or edit is discarded before the screen is deleted. Nothing half-entered
    // then stays on the connection that encerra closes next.
    if (tela) {
        tela->Registro()->Descartar();
        delete tela;
    }
    // Runs after the screen is gone, because the screen works on the fixture's connection.
    t.encerra();
}

TFormEmpresas *TstEmpresas::abre()
{
    // The screen is built on the fixture's connection, so rows seeded by the test are the ones it
    // lists.
    tela = new TFormEmpresas(nullptr, t.db());
    tela->show();
    // Gives the event loop time to show the screen and fill its list before the test touches
    // either.
    QTest::qWait(150);
    return tela;
}

void TstEmpresas::novaValida(TFormEmpresas *f, const QString &nome)
{
    // A failing QVERIFY here returns from this helper only; the calling test goes on, already
    // marked as failed.
    QVERIFY(f->Registro()->Incluir());
    RegistroEditavel *r = f->Registro();
    r->DefineValor(QStringLiteral("CliNome"), nome);
    // City 1 for both addresses. gravaNova shows it listed as "SP - SAO PAULO", and
    // conferenciaCampo uses it as the SP city.
    r->DefineValor(QStringLiteral("CliEndCodCidade"), 1);
    r->DefineValor(QStringLiteral("CliEndCobCodCidade"), 1);
    // Answering "S" up front keeps the save from asking the Simples Nacional question that
    // simplesNacional tests on its own.
    r->DefineValor(QStringLiteral("CliOptanteSN"), QStringLiteral("S"));
}

void TstEmpresas::escolhe(TFormEmpresas *f, qint64 codigo)
{
    // The box is clicked only when unticked: a second click would untick it and hide the record
    // looked for.
    if (!f->Pesquisa()->CaixaTodos()->isChecked())
        f->Pesquisa()->CaixaTodos()->click();
    // Localiza moves the list's current row to the company with that code, and fails when the list
    // does not hold it.
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("CliCodigo"), codigo));
}

void TstEmpresas::gravaNova()
{
    TFormEmpresas *f = abre();
    novaValida(f, QStringLiteral("ACME LTDA"));
    f->Registro()->DefineValor(QStringLiteral("CliFone"), QStringLiteral("1133334444"));
    grava(f);
    // An empty list means the save raised no message at all, neither a refusal nor a question.
    QCOMPARE(t.msg->Textos(), QStringList());
    // Four one-letter defaults joined in a single value: person type, situation, classification
    // and IPI flag, in that order.
    QCOMPARE(t.valor(QStringLiteral("select CliPFPJ || CliSituacao || CliClassificacao || CliDestacarIpi from Clientes "
                                    "where CliCodigo = 1")),
             QStringLiteral("JPAS"));
    QCOMPARE(t.valor(QStringLiteral("select TPCCod from Clientes where CliCodigo = 1")), QStringLiteral("4"));
    // 7 is the user the fixture's session logs in with. alterarDeOutrosRepresentantes and
    // ocorrenciasNumeradasNoSistema rely on the same number.
    QCOMPARE(t.valor(QStringLiteral("select Usu_insert from Clientes where CliCodigo = 1")), QStringLiteral("7"));
    // After a save, the exchange area carries slot 1 = the new code, slot 2 = "P", slot 4 = the
    // company name.
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 1);
    QCOMPARE(Sessao::AreaTroca(2).toString(), QStringLiteral("P"));
    QCOMPARE(Sessao::AreaTroca(4).toString(), QStringLiteral("ACME LTDA"));
    // the list shows it, with its city
    QCOMPARE(f->Registro()->Lista()->Valor(QStringLiteral("Cidade")).toString(), QStringLiteral("SP - SAO PAULO"));
}

void TstEmpresas::verificacoesAoGravar_data()
{
    // Each row empties or spoils one column of an otherwise valid company. subPagina is the index
    // of the sub-page that holds that column's field.
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("subPagina");
    // An empty name is the first check a save makes; these rows expect exactly one message each.
    QTest::newRow("sem nome") << "CliNome" << QVariant() << "Razão social deve ser informada !" << 0;
    QTest::newRow("telefone com hífen") << "CliFone" << QVariant("3333-4444")
                                        << "Informe somente números para o campo Telefone." << 0;
    QTest::newRow("fax com letras") << "CliRecFone" << QVariant("33A34444") << "Informe somente números para o campo Fax."
                                    << 0;
    QTest::newRow("celular") << "CliCelular" << QVariant("9 9999") << "Informe somente números para o campo Celular." << 0;
    QTest::newRow("gratuito") << "CliFoneGratuito" << QVariant("0800-1")
                              << "Informe somente números para o campo Telefone Gratuito." << 0;
    QTest::newRow("sem cidade") << "CliEndCodCidade" << QVariant() << "Cidade do contrato social deve ser informada !" << 1;
    QTest::newRow("sem cidade de correspondência") << "CliEndCobCodCidade" << QVariant()
                                                   << "Cidade para correspondência deve ser informada !" << 1;
    // This CNPJ belongs to company 50, which the test seeds before opening the screen.
    QTest::newRow("CNPJ de outra empresa") << "CliCNPJ" << QVariant("11222333000181") << "CNPJ já cadastrado !" << 0;
    // novaValida puts the company in city 1, an SP city, so this registration is checked against
    // the SP rules and refused.
    QTest::newRow("IE do RJ numa cidade de SP") << "CliInscEstadual" << QVariant("78045302")
                                                << "Inscrição estadual inválida para esta UF !" << 0;
    // Seven digits is refused, while an empty CEP is accepted: the test body stores the same row
    // again with the CEP cleared.
    QTest::newRow("CEP de 7 dígitos") << "CliEndCEP" << QVariant("1234567") << "CEP do contrato social deve ser informado."
                                      << 1;
    QTest::newRow("CEP de correspondência curto") << "CliEndCobCEP" << QVariant("123")
                                                  << "CEP correspondência deve ser infomado." << 1;
}

void TstEmpresas::verificacoesAoGravar()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(QString, mensagem);
    QFETCH(int, subPagina);
    // Seeds the company whose CNPJ the duplicate row repeats; it is also the single row the count
    // below expects.
    QVERIFY(t.insere(QStringLiteral("50|J|OUTRA SA|11222333000181")));
    TFormEmpresas *f = abre();
    novaValida(f, QStringLiteral("NOVA LTDA"));
    f->Registro()->DefineValor(coluna, valor);
    // Clears what opening and filling the screen may have said, so only the save's own message is
    // compared.
    t.msg->Limpa();
    grava(f);
    // one message, then the field's sub-page in front and the focus in the field
    QCOMPARE(t.msg->Textos(), QStringList{mensagem});
    // A refused save leaves the record in insert mode, with the typed values kept for correction.
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    QCOMPARE(f->SubPaginas()->currentIndex(), subPagina);
    // The focus is compared with the column's own editor widget, as Campo returns it.
    QCOMPARE(f->focusWidget(), f->Campo(coluna));
    // Only the seeded company is stored; the refused one was not.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from Clientes")), QStringLiteral("1"));
    // an empty CEP is accepted
    if (coluna.endsWith(QLatin1String("CEP"))) {
        // Same record, CEP cleared: the second save goes through and the count goes from 1 to 2.
        f->Registro()->DefineValor(coluna, QVariant());
        grava(f);
        QCOMPARE(t.valor(QStringLiteral("select count(*) from Clientes")), QStringLiteral("2"));
    }
}

// The CNPJ "00000000000000" that ValidaCNPJ accepts may be held by any number of
// companies: neither the field check, nor the save's checks, nor the unique index refuse it.
void TstEmpresas::cnpjZeradoRepete()
{
    // The first holder of the all-zero CNPJ is seeded, so the new one is the second.
    QVERIFY(t.insere(QStringLiteral("50|J|OUTRA SA|00000000000000")));
    TFormEmpresas *f = abre();
    novaValida(f, QStringLiteral("NOVA LTDA"));
    RegistroEditavel *r = f->Registro();
    r->DefineValor(QStringLiteral("CliCNPJ"), QStringLiteral("00000000000000"));
    t.msg->Limpa();
    // Checked on its own first, with the field check's messages cleared just before.
    QVERIFY(RegrasClientes::ConfereCampo(*r, f->Perfil(), QStringLiteral("CliCNPJ")));
    grava(f);
    QCOMPARE(t.msg->Textos(), QStringList());
    // Back to browsing means the save went through.
    QCOMPARE(r->EstadoEdicao(), int(RegistroEditavel::Navegando));
    QCOMPARE(t.valor(QStringLiteral("select count(*) from Clientes where CliCNPJ = '00000000000000'")), QStringLiteral("2"));
}

void TstEmpresas::simplesNacional_data()
{
    // The scripted answer to the question the save asks when the Simples Nacional flag is empty.
    QTest::addColumn<bool>("resposta");
    QTest::newRow("continua sem a informação") << true;
    QTest::newRow("volta ao campo") << false;
}

void TstEmpresas::simplesNacional()
{
    QFETCH(bool, resposta);
    TFormEmpresas *f = abre();
    novaValida(f, QStringLiteral("SEM SN LTDA"));
    // Clears the flag that novaValida set, so the save asks.
    f->Registro()->DefineValor(QStringLiteral("CliOptanteSN"), QVariant());
    // true answers "continue without it" and the row is stored with the flag empty; false sends
    // the user back to the field and nothing is stored.
    t.msg->Responde(resposta);
    grava(f);
    QVERIFY(t.ultimaMensagem().startsWith(QStringLiteral("É importante informar se a empresa é ou não optante")));
    // Zero rows when the answer sent the user back to the field.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from Clientes")), resposta ? QStringLiteral("1") : QStringLiteral("0"));
    if (resposta)
        QCOMPARE(t.valor(QStringLiteral("select coalesce(CliOptanteSN, 'vazio') from Clientes")), QStringLiteral("vazio"));
}

void TstEmpresas::conferenciaCampo_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valor");
    // The contract-address city set before the check. Its state decides which inscription rules
    // apply (city 1 in SP, city 2 in RJ, city 3 abroad).
    QTest::addColumn<int>("cidade");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("mensagem");
    // A column the check itself fills in, with the text expected there afterwards. An empty name
    // skips that comparison.
    QTest::addColumn<QString>("outraColuna");
    QTest::addColumn<QString>("outroValor");
    QTest::newRow("CNPJ inválido") << "CliCNPJ" << QVariant("11222333000182") << 1 << false << "CGC/CNPJ Inválido !!"
                                   << "" << "";
    QTest::newRow("CNPJ de outra empresa") << "CliCNPJ" << QVariant("11222333000181") << 1 << false
                                           << "CNPJ já cadastrado !" << "" << "";
    QTest::newRow("CNPJ válido") << "CliCNPJ" << QVariant("11444777000161") << 1 << true << "" << "" << "";
    // Typing ISENTO sets the destination IE indicator to 2, and setting the indicator to 2 writes
    // ISENTO: the two rows check both directions.
    QTest::newRow("ISENTO marca o indicador") << "CliInscEstadual" << QVariant("ISENTO") << 1 << true << ""
                                              << "CliIndIeDest" << "2";
    QTest::newRow("indicador 2 escreve ISENTO") << "CliIndIeDest" << QVariant("2") << 1 << true << ""
                                                << "CliInscEstadual" << "ISENTO";
    QTest::newRow("IE de SP numa cidade de SP") << "CliInscEstadual" << QVariant("110042490114") << 1 << true << "" << ""
                                                << "";
    QTest::newRow("IE de SP numa cidade do RJ") << "CliInscEstadual" << QVariant("110042490114") << 2 << false
                                                << "Inscrição estadual inválida para esta UF !" << "" << "";
    // a city that does not exist is refused here without a word: its lookup field tells it
    // (cidadeAoSairDoCampo)
    QTest::newRow("cidade inexistente") << "CliEndCodCidade" << QVariant(99) << 1 << false << "" << "CliIndConsFinal"
                                        << "";
    // A city abroad is accepted and sets the final-consumer indicator to 1.
    QTest::newRow("cidade no exterior") << "CliEndCodCidade" << QVariant(3) << 3 << true << "" << "CliIndConsFinal" << "1";
    QTest::newRow("correspondência inexistente") << "CliEndCobCodCidade" << QVariant(98) << 1 << false << "" << "" << "";
    // The repeated name raises a question instead of a refusal. The test answers "no", so the
    // check returns false.
    QTest::newRow("razão social repetida") << "CliNome" << QVariant("OUTRA SA") << 1 << false
                                           << "Razão Social já cadastrado." + QuebraLinha() + "Deseja continuar ?" << ""
                                           << "";
}

void TstEmpresas::conferenciaCampo()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, valor);
    QFETCH(int, cidade);
    QFETCH(bool, aceito);
    QFETCH(QString, mensagem);
    QFETCH(QString, outraColuna);
    QFETCH(QString, outroValor);
    // Company 50 supplies the CNPJ and the name that the duplicate rows run into.
    QVERIFY(t.insere(QStringLiteral("50|J|OUTRA SA|11222333000181")));
    TFormEmpresas *f = abre();
    novaValida(f, QStringLiteral("NOVA LTDA"));
    RegistroEditavel *r = f->Registro();
    // The city is set before the column under test, so the city rows replace it with their own
    // code.
    r->DefineValor(QStringLiteral("CliEndCodCidade"), cidade);
    r->DefineValor(coluna, valor);
    // Every question asked during the check is answered "no".
    t.msg->Responde(false);
    QCOMPARE(RegrasClientes::ConfereCampo(*r, f->Perfil(), coluna), aceito);
    // Rows with a message compare only the last one shown. Rows without one require that nothing
    // was shown at all.
    if (!mensagem.isEmpty())
        QCOMPARE(t.ultimaMensagem(), mensagem);
    else
        QCOMPARE(t.msg->Textos(), QStringList());
    if (!outraColuna.isEmpty())
        QCOMPARE(r->Texto(outraColuna), outroValor);
}

void TstEmpresas::cidadeAoSairDoCampo_data()
{
    QTest::addColumn<QString>("coluna");
    // The code typed into the city's lookup box, replacing city 1 set by novaValida.
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    // The name label expected right after typing, before the field is left; empty when the code is
    // unknown.
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("consumidorFinal");
    QTest::newRow("residência inexistente") << "CliEndCodCidade" << "99" << "Cidade não cadastrada !" << "" << "";
    QTest::newRow("correspondência inexistente") << "CliEndCobCodCidade" << "98" << "Cidade não cadastrada !" << ""
                                                 << "";
    QTest::newRow("residência no exterior") << "CliEndCodCidade" << "3" << "" << "LISBOA, EX" << "1";
    QTest::newRow("correspondência no Rio") << "CliEndCobCodCidade" << "2" << "" << "RIO DE JANEIRO, RJ" << "";
}

void TstEmpresas::cidadeAoSairDoCampo()
{
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(QString, nome);
    QFETCH(QString, consumidorFinal);
    TFormEmpresas *f = abre();
    // The window must be active for setFocus and the Tab key to reach the field; without it the
    // focus checks below would fail.
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    novaValida(f, QStringLiteral("NOVA LTDA"));
    // with a street, the correspondence group takes the address once, on its first entry
    f->Registro()->DefineValor(QStringLiteral("CliEnd"), QStringLiteral("RUA A"));
    // Picks the correspondence city group instead of the contract-address one.
    const bool cob = coluna == QLatin1String("CliEndCobCodCidade");
    CampoBusca *cidade = f->Cidade(cob);
    // The column's editor is the lookup's own code box, which is why the focus checks below
    // compare with it.
    QCOMPARE(f->Campo(coluna), cidade->Codigo());
    // Sub-page 1 holds the address fields, the same index the city rows of verificacoesAoGravar
    // expect.
    f->SubPaginas()->setCurrentIndex(1);
    QLineEdit *e = cidade->Codigo();
    e->setFocus();
    // Focus can arrive through the event loop after setFocus returns, so the test waits for it.
    QTRY_VERIFY(e->hasFocus());
    // Selecting everything first makes the typed digits replace the "1" already in the box.
    e->selectAll();
    QTest::keyClicks(e, digitado);
    QCOMPARE(f->NomeCidade(cob)->text(), nome);
    // Leaving the field with Tab is what triggers the city check.
    QTest::keyClick(e, Qt::Key_Tab);
    // told once (by the lookup field), and the focus back in the box on its sub-page
    QCOMPARE(t.msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        QTRY_VERIFY(e->hasFocus());
        QCOMPARE(f->SubPaginas()->currentIndex(), 1);
    }
    // Even a refused code stays in the record as typed.
    QCOMPARE(f->Registro()->Texto(coluna), digitado);
    // Only the abroad city fills the final-consumer indicator; the others leave it empty.
    QCOMPARE(f->Registro()->Texto(QStringLiteral("CliIndConsFinal")), consumidorFinal);
}

void TstEmpresas::cidadeEscolhida()
{
    TFormEmpresas *f = abre();
    novaValida(f, QStringLiteral("NOVA LTDA"));
    CampoBusca *cidade = f->Cidade(false);
    // The button's object name ties it to the contract-address city column.
    QCOMPARE(cidade->Botao()->objectName(), QStringLiteral("btCliEndCodCidade"));
    // the city chosen in the dialog is written, named and checked: abroad, final consumer
    QuandoModal<TFormSelCidade>([](TFormSelCidade *d) {
        d->Painel()->CaixaTodos()->click();
        QVERIFY(d->Lista()->Localiza(QStringLiteral("CidCodigo"), 3));
        d->BotaoSelecionar()->click();
    });
    cidade->Botao()->click();
    QCOMPARE(f->Registro()->Texto(QStringLiteral("CliEndCodCidade")), QStringLiteral("3"));
    QCOMPARE(f->NomeCidade(false)->text(), QStringLiteral("LISBOA, EX"));
    QCOMPARE(f->Registro()->Texto(QStringLiteral("CliIndConsFinal")), QStringLiteral("1"));
    // The map text is the city's shown name followed by a comma.
    QCOMPARE(f->TextoMapa(false), QStringLiteral("LISBOA, EX,"));
    QCOMPARE(t.msg->Textos(), QStringList());
}

void TstEmpresas::exclusaoRecusada_data()
{
    QTest::addColumn<QString>("referencia");
    QTest::addColumn<QString>("mensagem");
    // Every refusal message ends with a period, a line break and the same closing sentence.
    const QString fim = QLatin1Char('.') + QuebraLinha() + QStringLiteral("Exclusão não permitida.");
    // Each row adds one row in another table that points at company 10, the company the test then
    // tries to delete.
    QTest::newRow("vendas") << "insert into Movimento (MovCodigo, CliCodigo) values (1, 10)"
                            << "Já existem vendas para essa empresa" + fim;
    QTest::newRow("ocorrências") << "insert into Ocorrencias (OcoSeq, CliCod) values (1, 10)"
                                 << "Já existem Ocorrências para essa empresa" + fim;
    QTest::newRow("consignações") << "insert into ConsignacaoAcerto (CliCodigo) values (10)"
                                  << "Já existem consignações para esse empresa" + fim;
    // The appointment points at company 10 through ConsPacienteEmpresa; patient 20 is not seeded.
    QTest::newRow("atendimentos") << "insert into Consultas (ConsNumero, ConsPaciente, ConsPacienteEmpresa) values (1, 20, 10)"
                                  << "Já existem atendimentos para essa empresa" + fim;
    QTest::newRow("tabela de preços") << "insert into TabPrecoEmpresa (TPECod, CliCodigo) values (1, 10)"
                                      << "Já existem tabelas de preços para essa empresa" + fim;
    QTest::newRow("fechamentos") << "insert into FechamentoEmpresas (FECodigo, CliCodigo) values (1, 10)"
                                 << "Já existem fechamentos para essa empresa" + fim;
    // A person-type client linked to company 10 through CliEmpresa counts as a patient of that
    // company.
    QTest::newRow("pacientes") << "insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliEmpresa) values (20, 'F', 'ANA', 10)"
                               << "Já existem pacientes vinculados a essa empresa" + fim;
}

void TstEmpresas::exclusaoRecusada()
{
    QFETCH(QString, referencia);
    QFETCH(QString, mensagem);
    // Company 10 has an empty CNPJ, since nothing follows the last bar.
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(ExecutaSql(referencia, t.db()));
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    // The delete is tried from the maintenance page, with the company loaded there.
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    t.msg->Limpa();
    QVERIFY(!f->Registro()->Excluir());
    QCOMPARE(t.msg->Textos(), QStringList{mensagem});
    // The refusal comes before the delete right "E" is ever asked.
    QVERIFY(!t.direitos->pedidos.contains(QStringLiteral("Cadastro: Empresas|E")));
    // The company row is untouched.
    QCOMPARE(t.valor(QStringLiteral("select CliNome from Clientes where CliCodigo = 10")), QStringLiteral("ACME"));
}

void TstEmpresas::exclusaoLevaContatos()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(t.insere(QStringLiteral("11|J|OUTRA|")));
    // Two contacts for company 10 and one for company 11, so the remaining count shows which
    // company's contacts went with the delete.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into ClientesContatos (CliCodigo, CCSeq, CCNome) values (10, 1, 'A')"),
                                   QStringLiteral("insert into ClientesContatos (CliCodigo, CCSeq, CCNome) values (10, 2, 'B')"),
                                   QStringLiteral("insert into ClientesContatos (CliCodigo, CCSeq, CCNome) values (11, 1, 'C')")},
                       t.db()));
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    // Answers "yes" to the delete confirmation.
    t.msg->Responde(true);
    QVERIFY(f->Registro()->Excluir());
    // With no reference in the way, the delete right "E" is asked.
    QVERIFY(t.direitos->pedidos.contains(QStringLiteral("Cadastro: Empresas|E")));
    QCOMPARE(t.valor(QStringLiteral("select count(*) from Clientes where CliCodigo = 10")), QStringLiteral("0"));
    // Only company 11's contact is left: company 10's contacts were deleted along with the
    // company.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from ClientesContatos")), QStringLiteral("1"));
}

void TstEmpresas::aviso180Dias_data()
{
    QTest::addColumn<QString>("alteracao");
    QTest::addColumn<bool>("avisa");
    // today is 2026-03-04
    QTest::newRow("181 dias") << "2025-09-04 09:00:00" << true;
    QTest::newRow("180 dias") << "2025-09-05 09:00:00" << false;
}

void TstEmpresas::aviso180Dias()
{
    QFETCH(QString, alteracao);
    QFETCH(bool, avisa);
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    // The date is bound as a value rather than written into the SQL text.
    QVERIFY(ExecutaSqlValores(QStringLiteral("update Clientes set Data_Updat = ? where CliCodigo = 10"), {alteracao},
                              t.db()));
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    t.msg->Limpa();
    // Opening the maintenance page with the company loaded is what shows the notice. The short
    // wait lets it appear before the messages are read.
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    QTest::qWait(20);
    // 28 spaces, the heading, two line breaks and the sentence, matching the shown text character
    // for character.
    const QString aviso = QString(28, QLatin1Char(' ')) + QStringLiteral("ATENÇÃO") + QuebraLinha() + QuebraLinha()
                          + QStringLiteral("Empresa a mais de 180 dias sem atualização cadastral.");
    QCOMPARE(t.msg->Textos(), avisa ? QStringList{aviso} : QStringList());
}

void TstEmpresas::ocorrenciasNumeradasNoSistema()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(t.insere(QStringLiteral("11|J|BETA|")));
    // Occurrence 5 belongs to company 10. The new one for company 11 must still be number 6, which
    // shows that numbering runs across all companies, not per company.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Ocorrencias (OcoSeq, CliCod, TipoContato) values (5, 10, 1)"), t.db()));
    TFormEmpresas *f = abre();
    escolhe(f, 11);
    f->Paginas()->setCurrentWidget(f->Ocorrencias());
    RegistroEditavel *o = f->Ocorrencias()->Registro();
    // Company 11 starts with no occurrences of its own.
    QCOMPARE(o->Lista()->Quantidade(), 0);
    f->Ocorrencias()->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Incluir)->click();
    QCOMPARE(o->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    // only the occurrences page is visible while editing
    QVERIFY(!f->Paginas()->isTabVisible(0));
    // Save checks run in order: the type is refused first, and then, once set, the missing
    // description.
    f->Ocorrencias()->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
    QCOMPARE(t.ultimaMensagem(), QStringLiteral("Tipo de ocorrência deve ser informado !"));
    o->DefineValor(QStringLiteral("TipoContato"), 1);
    f->Ocorrencias()->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
    QCOMPARE(t.ultimaMensagem(), QStringLiteral("Descrição deve ser informada !"));
    o->DefineValor(QStringLiteral("OcoDescricao"), QStringLiteral("Visita ao RH"));
    f->Ocorrencias()->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
    // Number 6, company 11, and representative 7, the session's user.
    QCOMPARE(t.valor(QStringLiteral("select CliCod || '/' || OcoRepresentante from Ocorrencias where OcoSeq = 6")),
             QStringLiteral("11/7"));
    QCOMPARE(o->Lista()->Quantidade(), 1);
    // Once saved, the other pages are shown again.
    QVERIFY(f->Paginas()->isTabVisible(0));
}

void TstEmpresas::alterarDeOutrosRepresentantes_data()
{
    QTest::addColumn<QVariant>("representante");
    // The first right the alteration asks. It is the plain "A" unless the company belongs to
    // another representative.
    QTest::addColumn<QString>("direito");
    // When true, the fixture refuses that right.
    QTest::addColumn<bool>("recusa");
    QTest::newRow("sem representante") << QVariant() << "Cadastro: Empresas|A" << false;
    // A company whose representative is the session's user 7 needs no extra right.
    QTest::newRow("o próprio usuário") << QVariant(7) << "Cadastro: Empresas|A" << false;
    QTest::newRow("outro, concedido") << QVariant(8) << "Cadastro: Empresas: Alterar de outros representantes|A" << false;
    QTest::newRow("outro, recusado") << QVariant(8) << "Cadastro: Empresas: Alterar de outros representantes|A" << true;
}

void TstEmpresas::alterarDeOutrosRepresentantes()
{
    QFETCH(QVariant, representante);
    QFETCH(QString, direito);
    QFETCH(bool, recusa);
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(ExecutaSqlValores(QStringLiteral("update Clientes set CliRepresentante = ? where CliCodigo = 10"),
                              {representante}, t.db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Ocorrencias (OcoSeq, CliCod, TipoContato, OcoDescricao) values (1, 10, 1, 'X')"),
                       t.db()));
    // Makes the fixture refuse the extra right.
    if (recusa)
        t.direitos->recusadas << direito;
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    f->Paginas()->setCurrentWidget(f->Ocorrencias());
    // While the right is asked (its refusal is a message box, whose event loop lets any
    // other window ask a right), the hook is the one the access layer installed: a
    // screen's own "A" asked from there is not turned into another right.
    const GanchosAcesso::VerificaPermissao instalado = GanchosAcesso::PermissoesTela;
    bool aninhado = false;
    GanchosAcesso::PermissoesTela = [&](const QString &texto, const QString &letra) {
        const bool concedido = instalado(texto, letra);
        // Inside the hook, a single plain "A" for the screen's own right is asked again. The flag
        // keeps the wrapper from asking it more than once, even if asking runs back through this
        // hook.
        if (!aninhado) {
            aninhado = true;
            GanchosAcesso::Permite(QStringLiteral("Cadastro: Empresas"), QStringLiteral("A"));
        }
        return concedido;
    };
    // Clears whatever opening the screen asked, so only the alteration's requests are compared.
    t.direitos->pedidos.clear();
    f->Ocorrencias()->BarraFerramentas()->AcaoDe(TFrameDBToolBar::Alterar)->trigger();
    // Restored before the comparisons: a failing QCOMPARE returns at once and would otherwise
    // leave the wrapper installed.
    GanchosAcesso::PermissoesTela = instalado;
    // First the right the alteration needs, then the nested "A" recorded exactly as asked, not
    // changed into another right.
    QCOMPARE(t.direitos->pedidos, (QStringList{direito, QStringLiteral("Cadastro: Empresas|A")}));
    // A refused right leaves the occurrence in browsing; a granted one opens it for editing.
    QCOMPARE(f->Ocorrencias()->Registro()->EstadoEdicao(),
             int(recusa ? RegistroEditavel::Navegando : RegistroEditavel::Editando));
    f->Ocorrencias()->Registro()->Descartar();
}

void TstEmpresas::selecaoDevolveEmpresa()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    // A person-type client, which the company selection dialog does not list; hence the count of
    // 1.
    QVERIFY(t.insere(QStringLiteral("11|F|ANA PACIENTE|")));
    TFormSelEmpresa sel(nullptr, t.db());
    sel.show();
    QTest::qWait(150);
    sel.Painel()->CaixaTodos()->click();
    QCOMPARE(sel.Lista()->Quantidade(), 1);
    // Selecting hands the chosen company to the caller through exchange-area slots 1 (code) and 2
    // (name).
    sel.Selecionar();
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 10);
    QCOMPARE(Sessao::AreaTroca(2).toString(), QStringLiteral("ACME"));
    // The dialog either has no register button or keeps it hidden.
    QVERIFY(!sel.BotaoCadastrar() || !sel.BotaoCadastrar()->isVisible());
}

void TstEmpresas::contatosNumeradosEPrincipal()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(t.insere(QStringLiteral("11|J|BETA|")));
    // Company 11's contact holds sequence 7, yet company 10's contacts start at 1: numbering is
    // per company.
    QVERIFY(ExecutaSql(QStringLiteral("insert into ClientesContatos (CliCodigo, CCSeq, CCNome, CCStatus) values (11, 7, 'X', 'A')"),
                       t.db()));
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    PaginaFilha *c = f->Contatos();
    RegistroEditavel *k = c->Registro();
    f->Paginas()->setCurrentWidget(c);
    // CliRecado holds the main contact's sequence; when it is empty the query reads it as 0.
    auto recado = [this] { return t.valor(QStringLiteral("select coalesce(CliRecado, 0) from Clientes where CliCodigo = 10")); };
    auto novo = [&](const QString &nome, const QString &sexo) {
        QVERIFY(k->Incluir());
        k->DefineValor(QStringLiteral("CCNome"), nome);
        k->DefineValor(QStringLiteral("CCSexo"), sexo);
        QVERIFY(k->Gravar());
    };
    // checks of a save
    QVERIFY(k->Incluir());
    // While a contact is being entered, the first page of the screen is hidden.
    QVERIFY(!f->Paginas()->isTabVisible(0));
    k->DefineValor(QStringLiteral("CCNome"), QStringLiteral("ANA"));
    QVERIFY(!k->Gravar());
    QCOMPARE(t.ultimaMensagem(), QStringLiteral("Informe o sexo."));
    // The refused insert is discarded, so the numbering below starts from nothing saved.
    QVERIFY(k->Descartar());
    // numbered per company; the first one saved becomes the main contact
    novo(QStringLiteral("ANA"), QStringLiteral("F"));
    QCOMPARE(recado(), QStringLiteral("1"));
    // The new contact's sequence is also handed over in exchange-area slot 6.
    QCOMPARE(Sessao::AreaTroca(6).toLongLong(), 1);
    novo(QStringLiteral("BIA"), QStringLiteral("F"));
    novo(QStringLiteral("CAIO"), QStringLiteral("M"));
    QCOMPARE(t.valor(QStringLiteral("select max(CCSeq) from ClientesContatos where CliCodigo = 10")), QStringLiteral("3"));
    // Later contacts leave the main contact unchanged.
    QCOMPARE(recado(), QStringLiteral("1"));
    auto cancela = [&](int seq) {
        QVERIFY(k->Lista()->Localiza(QStringLiteral("CCSeq"), seq));
        QVERIFY(k->Alterar());
        k->DefineValor(QStringLiteral("CCStatus"), QStringLiteral("C"));
        QVERIFY(k->Gravar());
    };
    // cancelling the main contact passes the role to the lowest other active one
    cancela(1);
    QCOMPARE(recado(), QStringLiteral("2"));
    cancela(2);
    QCOMPARE(recado(), QStringLiteral("3"));
    // the only active contact cancelled: no main contact
    cancela(3);
    QCOMPARE(recado(), QStringLiteral("0"));
    t.msg->Limpa();
    // The current contact is 3, now cancelled, so making it main is refused.
    QVERIFY(!ContatosClientes::DefinePrincipal(c, f->Registro()));
    QCOMPARE(t.ultimaMensagem(), QStringLiteral("Esse contato está cancelado.") + QuebraLinha()
                                     + QStringLiteral("Você pode definir como principal apenas contatos ativos."));
    // a contact named by a sale cannot be deleted
    QVERIFY(ExecutaSql(QStringLiteral("insert into PedidosVendas (CliCodigo, CCSeq) values (10, 3)"), t.db()));
    QVERIFY(!k->Excluir());
    QCOMPARE(t.ultimaMensagem(), QStringLiteral("Não será possível excluir esse contato,") + QuebraLinha()
                                     + QStringLiteral("pois ele já está vinculado a um orçamento ou venda."));
    // Company 11's contact is never touched by anything done to company 10.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from ClientesContatos where CliCodigo = 11")), QStringLiteral("1"));
}

void TstEmpresas::fechaComContatoPendente()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    PaginaFilha *c = f->Contatos();
    f->Paginas()->setCurrentWidget(c);
    c->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Incluir)->click();
    // Campo returns the column's widget; the cast fails, and the QVERIFY stops the test, if the
    // name field is not a line edit.
    auto *nome = qobject_cast<QLineEdit *>(c->Campo(QStringLiteral("CCNome")));
    QVERIFY(nome);
    QVERIFY(nome->isEnabled());
    // Typed in lowercase; the field and the record hold it in uppercase.
    QTest::keyClicks(nome, QStringLiteral("maria"));
    // "Não": the screen stays open with what was typed
    t.msg->Limpa();
    t.msg->Responde(false);
    // close returns false because the screen refused to close after the "no" answer.
    QVERIFY(!f->close());
    QCOMPARE(t.msg->Textos(), QStringList{QStringLiteral("Sair sem salvar ?")});
    QVERIFY(f->isVisible());
    QCOMPARE(nome->text(), QStringLiteral("MARIA"));
    QCOMPARE(c->Registro()->Texto(QStringLiteral("CCNome")), QStringLiteral("MARIA"));
    QCOMPARE(c->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    // "Sim": the screen closes and nothing was stored
    t.msg->Responde(true);
    // The "yes" answer closes the screen, and the pending contact is dropped rather than stored.
    QVERIFY(f->close());
    QCOMPARE(t.valor(QStringLiteral("select count(*) from ClientesContatos")), QStringLiteral("0"));
}

void TstEmpresas::subPaginasAoNavegar()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    // A street value lets the test see fields being read while they stay locked.
    QVERIFY(ExecutaSql(QStringLiteral("update Clientes set CliEnd = 'RUA A', CliObservacao = 'LEMBRETE' where CliCodigo = 10"),
                       t.db()));
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    // Lets the page switch settle before its tab bar is clicked.
    QTest::qWait(20);
    // browsing: every sub-page can be chosen and read, nothing can be typed
    QTabBar *abas = f->SubPaginas()->tabBar();
    QVERIFY(abas->isEnabled());
    // Clicks land at the centre of each tab's rectangle: 1, then 2, then back to 0.
    for (int i : {1, 2, 0}) {
        QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(i).center());
        QCOMPARE(f->SubPaginas()->currentIndex(), i);
    }
    // While browsing, the field shows the stored street but cannot be edited.
    QVERIFY(!f->Campo(QStringLiteral("CliEnd"))->isEnabled());
    QCOMPARE(qobject_cast<QLineEdit *>(f->Campo(QStringLiteral("CliEnd")))->text(), QStringLiteral("RUA A"));
    QVERIFY(f->Registro()->Alterar());
    QVERIFY(f->Campo(QStringLiteral("CliEnd"))->isEnabled());
    QVERIFY(f->Registro()->Descartar());
    // Discarding the edit locks the fields again.
    QVERIFY(!f->Campo(QStringLiteral("CliEnd"))->isEnabled());
}

void TstEmpresas::auditoriaDaOcorrencia()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    // The occurrence carries the inserting user and time that the audit dialog is expected to
    // show.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Ocorrencias (OcoSeq, CliCod, TipoContato, OcoDescricao, Usu_Insert, "
                                      "Dt_Insert) values (1, 10, 1, 'X', 7, '2026-03-01 08:30:00')"),
                       t.db()));
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    f->Paginas()->setCurrentWidget(f->Ocorrencias());
    QCOMPARE(f->Ocorrencias()->Registro()->Lista()->Quantidade(), 1);
    QString visto;
    // Runs from the event loop while the click below is still inside the audit dialog. It reads
    // every label and closes the dialog, which lets the click return. If no modal dialog is active
    // at that moment, nothing is read and the check fails.
    QTimer::singleShot(100, [&visto] {
        if (auto *a = qobject_cast<TFormMostraAuditoria *>(QApplication::activeModalWidget())) {
            for (QLabel *e : a->findChildren<QLabel *>())
                visto += e->text() + QLatin1Char('|');
            a->close();
        }
    });
    f->Ocorrencias()->BotaoAuditoria()->click();
    // The insert time is shown in day/month/year order.
    QVERIFY2(visto.contains(QStringLiteral("01/03/2026")), qPrintable(visto));
}

void TstEmpresas::enviaEmailAoContato()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    QVERIFY(ExecutaSql(QStringLiteral("insert into ClientesContatos (CliCodigo, CCSeq, CCNome, CCStatus, CCEmail) "
                                      "values (10, 1, 'ANA', 'A', 'ana@acme.com.br')"),
                       t.db()));
    // The session name becomes the body of the message.
    Sessao::SessaoNome = QStringLiteral("MARIA");
    // Collects the addresses it is asked to open, so the test reads them back without anything
    // being launched.
    LancadorGravador lancador;
    TFormEmpresas *f = abre();
    escolhe(f, 10);
    f->Paginas()->setCurrentWidget(f->Contatos());
    ContatosClientes::EnviaEmail(f->Contatos());
    QCOMPARE(lancador.enderecos.size(), 1);
    QCOMPARE(lancador.enderecos.first().scheme(), QStringLiteral("mailto"));
    // A mailto address to the contact, with a fixed "Contato" subject and the session name as the
    // body.
    QCOMPARE(lancador.enderecos.first().toString(),
             QStringLiteral("mailto:ana@acme.com.br?subject=Contato&body=MARIA"));
}

void TstEmpresas::inscricaoRuralDeSaoPaulo()
{
    TFormEmpresas *f = abre();
    novaValida(f, QStringLiteral("SITIO LTDA"));
    auto *ie = qobject_cast<QLineEdit *>(f->Campo(QStringLiteral("CliInscEstadual")));
    QVERIFY(ie);
    ie->setFocus();
    // Lowercase letters and a stray letter are typed straight into the field.
    QTest::keyClicks(ie, QStringLiteral("p0112x3456"));
    // The field's mask keeps the leading letter and the digits and drops the stray letter. The
    // comparison ignores case and spaces.
    QCOMPARE(ie->text().toUpper().remove(QLatin1Char(' ')), QStringLiteral("P01123456"));
}

// Two workstations adding contacts to one company at the same moment, each through its
// own connection and its own thread: every save gets a sequence of its own.
void TstEmpresas::contatosDeDuasEstacoes()
{
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|")));
    const auto direitos = GanchosAcesso::PermissoesTela;
    // Every right is granted while the threads run; the saved hook is put back after both join.
    GanchosAcesso::PermissoesTela = [](const QString &, const QString &) { return true; };
    const int rodadas = 10;
    // Barrier between the two threads. Each adds one per round and waits until both have, i.e.
    // until the count reaches 2*(r+1): 2 in round 0, 6 in round 2. The two saves of a round
    // therefore start together.
    std::atomic<int> prontos{0};
    // One list and one failure counter per thread. Each is written only by its own thread and read
    // only after join.
    QList<qint64> sequencias[2];
    int falhas[2] = {0, 0};
    auto estacao = [&](int i) {
        const QString nome = QStringLiteral("estacao%1").arg(i);
        QString conexao;
        {
            // Each thread opens a connection of its own, since a Qt SQL connection is meant for
            // the thread that created it.
            QSqlDatabase db = t.banco->SegundaConexao(nome);
            conexao = db.connectionName();
            const PerfilClientes perfil = PerfilClientes::Empresas();
            RegistroEditavel cliente(RegrasClientes::DefinicaoBase(perfil, db), db);
            cliente.Pesquisa()->DefineTodos(true);
            cliente.Lista()->Localiza(QStringLiteral("CliCodigo"), 10);
            // The company found in the list is loaded as the chosen record that the contacts hang
            // from.
            cliente.CarregaEscolhido(true);
            RegistroEditavel contato(ContatosClientes::Definicao(perfil, &cliente), db);
            contato.DefinePai(&cliente);
            // The contact record follows its parent, so its rows and numbering are company 10's.
            contato.AcompanhaPai(true);
            for (int r = 0; r < rodadas; ++r) {
                if (!contato.Incluir()) {
                    ++falhas[i];
                    continue;
                }
                contato.DefineValor(QStringLiteral("CCNome"), nome);
                contato.DefineValor(QStringLiteral("CCSexo"), QStringLiteral("F"));
                ++prontos;
                while (prontos.load() < 2 * (r + 1))
                    std::this_thread::yield();
                if (contato.Gravar())
                    sequencias[i] << contato.Codigo();
                else
                    ++falhas[i];
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(conexao);
    };
    std::thread a(estacao, 0), b(estacao, 1);
    a.join();
    b.join();
    GanchosAcesso::PermissoesTela = direitos;
    QCOMPARE(falhas[0] + falhas[1], 0);
    QSet<qint64> todas;
    for (const auto &l : sequencias)
        for (qint64 s : l)
            todas.insert(s);
    // Twenty distinct sequences across both threads: no two saves got the same number.
    QCOMPARE(todas.size(), 2 * rodadas);
    // 20 distinct numbers, 20 rows and a highest value of 20, so the sequences run 1 to 20 with no
    // gap.
    QCOMPARE(t.valor(QStringLiteral("select count(distinct CCSeq) || '/' || count(*) || '/' || max(CCSeq) "
                                    "from ClientesContatos where CliCodigo = 10")),
             QStringLiteral("20/20/20"));
}

void TstEmpresas::buscaSemLiteraisDaMascara_data()
{
    QTest::addColumn<bool>("selecao");       // the selection dialog, or the registry's list
    QTest::addColumn<QString>("coluna");     // the title clicked
    QTest::addColumn<QString>("digitado");
    // The company codes the search should return, in ascending order.
    QTest::addColumn<QList<qint64>>("achados");
    // The dots are dropped before searching, so the digits alone match company 10's CNPJ.
    QTest::newRow("CNPJ com pontos na lista") << false << "CliCNPJ" << "11.222.333" << QList<qint64>{10};
    QTest::newRow("CNPJ inteiro com a máscara na lista") << false << "CliCNPJ" << "11.444.777/0001-61" << QList<qint64>{11};
    // Digits found in both CNPJs match both companies.
    QTest::newRow("CNPJ sem máscara na lista") << false << "CliCNPJ" << "0001" << QList<qint64>{10, 11};
    // Typing only mask literals leaves nothing to search for, and no company is returned.
    QTest::newRow("só os literais: nada") << false << "CliCNPJ" << "./-" << QList<qint64>{};
    QTest::newRow("CNPJ com barra no diálogo") << true << "CliCNPJ" << "333/0001" << QList<qint64>{10};
    // Parentheses, space and hyphen are dropped, leaving digits that match only company 11's
    // phone.
    QTest::newRow("telefone com parênteses no diálogo") << true << "CliFone" << "(21) 3333-" << QList<qint64>{11};
    // CliNome has no mask, so its dots are kept and only company 12 matches.
    QTest::newRow("o nome não perde os sinais") << true << "CliNome" << "A.C.M.E" << QList<qint64>{12};
}

// On a masked column (CNPJ, phones) the mask's literals typed into the search box are
// left out, since the column keeps the digits only.
void TstEmpresas::buscaSemLiteraisDaMascara()
{
    QFETCH(bool, selecao);
    QFETCH(QString, coluna);
    QFETCH(QString, digitado);
    QFETCH(QList<qint64>, achados);
    QVERIFY(t.insere(QStringLiteral("10|J|ACME|11222333000181")));
    QVERIFY(t.insere(QStringLiteral("11|J|BETA|11444777000161")));
    // A name made of dots and no CNPJ, the row that the name search must still find.
    QVERIFY(t.insere(QStringLiteral("12|J|A.C.M.E|")));
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("update Clientes set CliFone = '1133334444' where CliCodigo = 10"),
                                   QStringLiteral("update Clientes set CliFone = '2133334444' where CliCodigo = 11")},
                       t.db()));
    // The dialog is deleted when the test ends. The screen path instead relies on tela, which
    // cleanup handles.
    std::unique_ptr<TFormSelEmpresa> dialogo;
    PainelPesquisa *painel = nullptr;
    if (selecao) {
        dialogo = std::make_unique<TFormSelEmpresa>(nullptr, t.db());
        dialogo->show();
        painel = dialogo->Painel();
    } else {
        painel = abre()->Pesquisa();
    }
    // Waits up to two seconds for the list to open before its header is used.
    QTRY_VERIFY_WITH_TIMEOUT(painel->Pesquisa()->Lista()->Aberto(), 2000);
    QHeaderView *h = painel->Grade()->horizontalHeader();
    const int secao = painel->Grade()->SecaoDaColuna(coluna);
    QVERIFY(secao >= 0);
    // Clicking a header section, 8 pixels inside its left edge, makes that column the search
    // column.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(secao) + 8, h->height() / 2));
    QCOMPARE(painel->Pesquisa()->ColunaBusca(), coluna);
    QTest::keyClicks(painel->CaixaBusca(), digitado);
    // The box keeps the literals as typed; only the search drops them.
    QCOMPARE(painel->CaixaBusca()->text(), digitado);
    painel->Executa();
    QList<qint64> c;
    const ModeloRegistros *m = painel->Pesquisa()->Lista()->Fonte();
    for (int i = 0; i < m->rowCount(); ++i)
        c << m->Valor(i, m->Coluna(QStringLiteral("CliCodigo"))).toLongLong();
    // Sorted, because the list's own order need not follow the codes.
    std::sort(c.begin(), c.end());
    QCOMPARE(c, achados);
    // No message is shown, even for the search made only of literals.
    QCOMPARE(t.msg->Textos(), QStringList());
}

// A name holding "%1" and "%2" goes into the SQL texts as it is: the company is saved,
// edited and saved again, and the copy of its name in the shipping records follows.
void TstEmpresas::nomeComMarcadores()
{
    // Placeholders that QString::arg would replace if the name passed through an arg call.
    const QString nome = QStringLiteral("ACME %1 %2 LTDA");
    TFormEmpresas *f = abre();
    novaValida(f, nome);
    grava(f);
    QCOMPARE(t.msg->Textos(), QStringList());
    QCOMPARE(t.valor(QStringLiteral("select CliNome from Clientes where CliCodigo = 1")), nome);
    // A shipping record naming company 1 under another name; saving the company is expected to
    // write the company's name over it.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Romaneio (RMNome, RMDestinatTipo, RMDestinatCodigo) "
                                      "values ('ACME', 'Cli', 1)"),
                       t.db()));
    // Reselects the saved company before editing it.
    escolhe(f, 1);
    QVERIFY(f->Registro()->Alterar());
    f->Registro()->DefineValor(QStringLiteral("CliNomeFantasia"), QStringLiteral("ACME %1"));
    grava(f);
    QCOMPARE(t.msg->Textos(), QStringList());
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    QCOMPARE(t.valor(QStringLiteral("select CliNome || '|' || CliNomeFantasia from Clientes where CliCodigo = 1")),
             nome + QStringLiteral("|ACME %1"));
    // The shipping record now carries the company's name, placeholders included.
    QCOMPARE(t.valor(QStringLiteral("select RMNome from Romaneio where RMDestinatCodigo = 1")), nome);
    // The error log stays empty, so no SQL failed along the way.
    QCOMPARE(t.valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
}

// With QtWidgets in use, QTEST_MAIN creates a QApplication, which the screens need.
QTEST_MAIN(TstEmpresas)
#include "tst_empresas.moc"
