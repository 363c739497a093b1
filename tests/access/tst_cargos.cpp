/*
 * Qt Test suite for the roles registration form, its two rights models and the role picker, each
 * test on a fresh test database. init creates roles 1 and 2, a user holding role 1, two screens, a
 * full rights matrix and one audit row per role, then enters the session. Each test opens the form
 * through abre, moves to a role with mostraCargo and scripts confirmations with msg->Responde
 * before acting. It then checks the tables with plain SQL, the messenger texts and the permission
 * requests recorded by the environment. cleanup tears everything down in reverse order and fails
 * if a scripted answer was never consumed.
 */
#include "AmbienteTeste.h"
#include "AutorizacoesCargos.h"
#include "BancoTeste.h"
#include "ConjuntoRegistros.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "TFormCadCargos.h"
#include "TFormSelCargo.h"
#include "TextosTelas.h"
#include "UsuariosTeste.h"
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

// The roles screen on both engines: a new role gets "N" everywhere, "Duplicar cargo"
// copies the role and its rights in one unit, the rights pages take S and N only,
// removing a screen removes it for every role, and a role is deleted in one unit.
class TstCargos : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<AmbienteTeste> ambiente;
    std::unique_ptr<TFormCadCargos> tela;
    // Permission requests recorded by the test environment, compared below as a screen text plus
    // "/" and an operation letter, e.g. TextosTelas::Cargos + "/I".
    const QStringList &pedidos() const { return ambiente->direitos.pedidos; }
    QSqlDatabase db() { return banco->db; }
    // Single query value, trimmed before comparing; used for counts and single columns.
    QString valor(const QString &sql) { return RetornaSql(sql, db()).trimmed(); }
    // Rows joined with ",", with a separator after every row: two rows "NNNN" give "NNNN,NNNN,".
    QString lista(const QString &sql) { return RetornaSqlLista(sql, QStringLiteral(","), db()); }
    // Replaces any previous form; the test owns it, and cleanup destroys it before the database.
    TFormCadCargos *abre();
    // Moves the form onto the given role, failing the test if the role cannot be located.
    void mostraCargo(qint64 codigo);

private slots:
    void init();
    void cleanup();
    void novoCargoRecebeN();
    void duplicar_data();
    void duplicar();
    void direitosSoSN_data();
    void direitosSoSN();
    void excluiLinhaParaTodosOsCargos();
    void excluirTela();
    void exclusaoCargo_data();
    void exclusaoCargo();
    void selecaoCargo();
};

void TstCargos::init()
{
    // Every test starts from a new database, so tables and codes never carry over between tests.
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(CriaTabelasAcesso(db()));
    // The last argument ends up in Comissao: duplicar expects the copy of role 2 to carry "2".
    QVERIFY(InsereCargo(1, QStringLiteral("ADMINISTRADOR"), db(), QStringLiteral("1")));
    QVERIFY(InsereCargo(2, QStringLiteral("RECEPÇÃO"), db(), QStringLiteral("2")));
    // User 1 holds role 1, which is why exclusaoCargo must refuse to delete role 1.
    QVERIFY(InsereUsuario(1, "ADM", "ADMINISTRADOR", QVariant(), "A", 1, db()));
    QVERIFY(InsereTela(1, QStringLiteral("Agenda: Médica"), db()));
    QVERIFY(InsereTela(2, QStringLiteral("Cadastro: Pacientes"), db()));
    // Each rights string gives Abrir, Incluir, Alterar, Excluir in that order, the same order the
    // queries below concatenate.
    QVERIFY(InsereDireitos(1, 1, QStringLiteral("SSSS"), db()));
    QVERIFY(InsereDireitos(1, 2, QStringLiteral("SSSS"), db()));
    // Role 2 has Abrir "S" on screen 1 and Incluir "S" on screen 2; direitosSoSN expects these
    // values whenever an edit is refused.
    QVERIFY(InsereDireitos(2, 1, QStringLiteral("SNNN"), db()));
    QVERIFY(InsereDireitos(2, 2, QStringLiteral("SSNN"), db()));
    // One audit row per role, each on a different screen. excluirTela expects only the screen-1
    // row to go, and exclusaoCargo counts one row per kept role.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into CargosAuditoria values ('2026-03-01 10:00:00', -1, 2, 1, 1, 'V')"),
                                   QStringLiteral("insert into CargosAuditoria values ('2026-03-01 10:00:00', -1, 1, 1, 2, 'V')")},
                       db()));
    ambiente = std::make_unique<AmbienteTeste>(QStringLiteral("/"));
    ambiente->Entra(1, 1);
    // The messenger is created last; the form's dialogs take their answers from its script.
    msg = std::make_unique<MensageiroRoteiro>();
}

void TstCargos::cleanup()
{
    // The form goes first, while the messenger and database it may still use are alive.
    tela.reset();
    // A leftover answer means an expected confirmation never appeared.
    if (msg)
        QVERIFY2(!msg->RespostasPendentes(), "an answer was scripted for a question never asked");
    msg.reset();
    ambiente.reset();
    banco.reset();
}

TFormCadCargos *TstCargos::abre()
{
    tela = std::make_unique<TFormCadCargos>(nullptr, db());
    tela->show();
    return tela.get();
}

void TstCargos::mostraCargo(qint64 codigo)
{
    RegistroEditavel *r = tela->Registro();
    // The search is opened to every record, so Localiza can reach either role.
    r->Pesquisa()->DefineTodos(true);
    QVERIFY(r->Lista()->Localiza(QStringLiteral("CargoCodigo"), codigo));
    // Passes when loading succeeds or when the form already shows the requested role.
    QVERIFY(r->CarregaEscolhido(true) || r->Codigo() == codigo);
}

void TstCargos::novoCargoRecebeN()
{
    TFormCadCargos *f = abre();
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Incluir());
    r->DefineValor(QStringLiteral("CargoDescricao"), QStringLiteral("FINANCEIRO"));
    QVERIFY(r->Gravar());
    // Codes 1 and 2 are taken, so the new role gets 3.
    QCOMPARE(r->Codigo(), 3);
    // One "NNNN" per existing screen, ordered by screen: a new role starts with no rights
    // anywhere.
    QCOMPARE(lista(QStringLiteral("select Abrir || Incluir || Alterar || Excluir from CargosAut where CargoCodigo = 3 "
                                  "order by CodTela")),
             QStringLiteral("NNNN,NNNN,"));
    // After saving, exchange slot 1 holds the code and slot 2 the description.
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 3);
    QCOMPARE(Sessao::AreaTroca(2).toString(), QStringLiteral("FINANCEIRO"));
    QCOMPARE(msg->Textos(), QStringList());
}

void TstCargos::duplicar_data()
{
    QTest::addColumn<bool>("falhaNosDireitos");
    QTest::newRow("cargo e direitos copiados") << false;
    QTest::newRow("falha na cópia dos direitos não deixa nada") << true;
}

void TstCargos::duplicar()
{
    QFETCH(bool, falhaNosDireitos);
    TFormCadCargos *f = abre();
    mostraCargo(2);
    const QString direitos2 = lista(QStringLiteral("select CodTela || Abrir || Incluir || Alterar || Excluir from CargosAut "
                                                   "where CargoCodigo = 2 order by CodTela"));
    // Renaming CargosAut makes the rights copy fail after the role row would already have been
    // written.
    if (falhaNosDireitos)
        QVERIFY(ExecutaSql(QStringLiteral("alter table CargosAut rename to CargosAutFora"), db()));
    // The single scripted answer is consumed by the confirmation question.
    msg->Responde(true);   // "Deseja realmente duplicar este cargo ?"
    f->DuplicarCargo();
    // Duplicating asks for the insert right on the roles screen.
    QVERIFY(pedidos().contains(TextosTelas::Cargos + QStringLiteral("/I")));
    QCOMPARE(msg->mensagens.first().texto, QStringLiteral("Deseja realmente duplicar este cargo ?"));
    if (falhaNosDireitos) {
        QCOMPARE(msg->Textos().mid(1), QStringList{QStringLiteral("Erro ao duplicar cargo.")});
        // The role count stays 2: the copied role row was undone together with the failed rights
        // copy.
        QCOMPARE(valor(QStringLiteral("select count(*) from Cargos")), QStringLiteral("2"));
        return;
    }
    QCOMPARE(msg->Textos().mid(1),
             QStringList{QStringLiteral("Duplicação executada com sucesso.\r\n"
                                        "Clique em \"Altera\" e personalize o campo \"Descrição\" conforme sua necessidade.")});
    // The copy keeps the description with "_Duplicado" appended.
    QCOMPARE(valor(QStringLiteral("select CargoDescricao from Cargos where CargoCodigo = 3")),
             QStringLiteral("RECEPÇÃO_Duplicado"));
    QCOMPARE(valor(QStringLiteral("select Comissao from Cargos where CargoCodigo = 3")), QStringLiteral("2"));
    // Usu_Insert records the logged user (1).
    QCOMPARE(valor(QStringLiteral("select Usu_Insert from Cargos where CargoCodigo = 3")), QStringLiteral("1"));
    // The copy's rights match the ones captured from role 2 before duplicating.
    QCOMPARE(lista(QStringLiteral("select CodTela || Abrir || Incluir || Alterar || Excluir from CargosAut "
                                  "where CargoCodigo = 3 order by CodTela")),
             direitos2);
    // the screen moved to the copy
    QCOMPARE(f->Registro()->Codigo(), 3);
}

void TstCargos::direitosSoSN_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QString>("gravado");
    // Only S or N, in either case, is accepted and stored in upper case. Anything else is refused
    // and leaves the initial "S".
    QTest::newRow("N") << "N" << true << "N";
    QTest::newRow("s minúsculo") << "s" << true << "S";
    QTest::newRow("outra letra") << "X" << false << "S";
    QTest::newRow("vazio") << "" << false << "S";
    QTest::newRow("duas letras") << "SN" << false << "S";
}

void TstCargos::direitosSoSN()
{
    QFETCH(QString, digitado);
    QFETCH(bool, aceito);
    QFETCH(QString, gravado);
    // The model by role, loaded for role 2: one row per screen, column 0 the screen name, then one
    // column per right.
    ModeloAutorizacoes porCargo(ModeloAutorizacoes::Por::Cargo, db());
    QVERIFY(porCargo.Carrega(2));
    QCOMPARE(porCargo.rowCount(), 2);
    QCOMPARE(porCargo.index(0, 0).data().toString(), QStringLiteral("Agenda: Médica"));
    // The name column cannot be edited.
    QVERIFY(!(porCargo.flags(porCargo.index(0, 0)) & Qt::ItemIsEditable));
    // "Abrir" of the agenda for the reception
    QCOMPARE(porCargo.setData(porCargo.index(0, 1), digitado), aceito);
    QCOMPARE(valor(QStringLiteral("select Abrir from CargosAut where CargoCodigo = 2 and CodTela = 1")), gravado);
    // The alter right is requested only when the value actually changes. "N" over "S" asks for
    // "/A", while "s" writes the same "S" and asks for nothing.
    QCOMPARE(pedidos(), aceito && gravado != QLatin1String("S") ? QStringList{TextosTelas::Cargos + QStringLiteral("/A")} : QStringList());

    // the same on the page by screen: "Incluir" of the reception on the patients
    ModeloAutorizacoes porTela(ModeloAutorizacoes::Por::Tela, db());
    QVERIFY(porTela.Carrega(2));
    QCOMPARE(porTela.index(1, 0).data().toString(), QStringLiteral("RECEPÇÃO"));
    // "N" is sent as "n" so case folding is exercised on this page too.
    QCOMPARE(porTela.setData(porTela.index(1, 2), digitado == QLatin1String("N") ? QStringLiteral("n") : digitado),
             aceito);
    // Incluir starts as "S" from "SSNN", so a refused edit leaves "S".
    QCOMPARE(valor(QStringLiteral("select Incluir from CargosAut where CargoCodigo = 2 and CodTela = 2")),
             aceito ? gravado : QStringLiteral("S"));
}

void TstCargos::excluiLinhaParaTodosOsCargos()
{
    TFormCadCargos *f = abre();
    mostraCargo(2);
    f->Paginas()->setCurrentWidget(f->PaginaPorCargo());
    // Role 2 has rights on both screens, with "Agenda: Médica" in row 0.
    QCOMPARE(f->DireitosDoCargo()->Carregado(), 2);
    QCOMPARE(f->DireitosDoCargo()->Nome(0), QStringLiteral("Agenda: Médica"));
    msg->Responde(true);
    // Deleting a row from one role's page deletes that screen for every role. It needs the "/E"
    // right and removes the screen itself from CargosTelas.
    f->ExcluirLinhaCargo(0);
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Deseja realmente excluir este(s) registro(s) ?\r\nEsta operação fará a exclusão de todas as autorizações de todos os "
                                                       "cargos para a tela \"Agenda: Médica\"")});
    QVERIFY(pedidos().contains(TextosTelas::Cargos + QStringLiteral("/E")));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut where CodTela = 1")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosTelas where CodTela = 1")), QStringLiteral("0"));
    // Screen 2 keeps both roles' rights.
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut where CodTela = 2")), QStringLiteral("2"));
    QCOMPARE(f->DireitosDoCargo()->rowCount(), 1);
}

void TstCargos::excluirTela()
{
    TFormCadCargos *f = abre();
    f->Paginas()->setCurrentWidget(f->PaginaPorTela());
    QComboBox *telas = f->ListaTelas();
    QCOMPARE(telas->count(), 2);
    // Combo items show the screen code padded to three digits, then " - " and the name.
    QCOMPARE(telas->itemText(0), QStringLiteral("001 - Agenda: Médica"));
    QCOMPARE(f->DireitosDaTela()->rowCount(), 2);
    msg->Responde(true);
    f->ExcluirTela();
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Deseja realmente excluir este(s) registro(s) ?\r\nA tela \"Agenda: Médica\" será excluída de todos os cargos.")});
    // Deleting a screen checks the separate CargosExcluirTela screen with "/V".
    QVERIFY(pedidos().contains(TextosTelas::CargosExcluirTela + QStringLiteral("/V")));
    QCOMPARE(telas->count(), 1);
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosTelas")), QStringLiteral("1"));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut where CodTela = 1")), QStringLiteral("0"));
    // The screen's audit rows go with it, leaving only the screen-2 row.
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAuditoria where CodTela = 1")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAuditoria")), QStringLiteral("1"));
}

void TstCargos::exclusaoCargo_data()
{
    QTest::addColumn<qint64>("cargo");
    QTest::addColumn<QString>("tabelaFora");   // a table renamed so that one statement fails
    QTest::addColumn<bool>("excluido");
    QTest::addColumn<QString>("mensagem");
    // Role 1 is held by user 1, so deletion is refused with a message and no confirmation is
    // asked.
    QTest::newRow("cargo de um usuário") << qint64(1) << "" << false
                                         << "  Este cargo não pode ser excluído,\r\npois ele está relacionado com um usuário !";
    QTest::newRow("cargo livre") << qint64(2) << "" << true << "";
    // Renaming CargosAuditoria makes the audit step fail, and the role and its rights must survive
    // intact.
    QTest::newRow("falha na auditoria desfaz tudo") << qint64(2) << "CargosAuditoria" << false << "";
}

void TstCargos::exclusaoCargo()
{
    QFETCH(qint64, cargo);
    QFETCH(QString, tabelaFora);
    QFETCH(bool, excluido);
    QFETCH(QString, mensagem);
    TFormCadCargos *f = abre();
    mostraCargo(cargo);
    if (!tabelaFora.isEmpty())
        QVERIFY(ExecutaSql(QStringLiteral("alter table %1 rename to Fora").arg(tabelaFora), db()));
    // A confirmation is scripted only when no refusal message is expected; otherwise cleanup would
    // flag the unused answer.
    if (mensagem.isEmpty())
        msg->Responde(true);   // ConfirmaExclusao
    QCOMPARE(f->Registro()->Excluir(), excluido);
    if (!mensagem.isEmpty())
        QCOMPARE(msg->Textos(), QStringList{mensagem});
    const QString c = QString::number(cargo);
    // A kept role still has its row and its two rights rows; a deleted one has none.
    QCOMPARE(valor(QStringLiteral("select count(*) from Cargos where CargoCodigo = ") + c), QString::fromLatin1(excluido ? "0" : "1"));
    QCOMPARE(valor(QStringLiteral("select count(*) from CargosAut where CargoCodigo = ") + c), QString::fromLatin1(excluido ? "0" : "2"));
    // Skipped when the audit table has been renamed, since the query would fail.
    if (tabelaFora.isEmpty())
        QCOMPARE(valor(QStringLiteral("select count(*) from CargosAuditoria where CargoCodigo = ") + c),
                 QString::fromLatin1(excluido ? "0" : "1"));
}

void TstCargos::selecaoCargo()
{
    TFormSelCargo s(nullptr, db());
    QCOMPARE(s.windowTitle(), QStringLiteral("Selecione um Cargo"));
    // "RECEP" matches only RECEPÇÃO.
    QVERIFY(s.Pesquisa()->Busca(QStringLiteral("RECEP")));
    QCOMPARE(s.Lista()->Quantidade(), 1);
    // Selecting fills slots 1 and 2 the same way saving a new role does.
    s.Selecionar();
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), 2);
    QCOMPARE(Sessao::AreaTroca(2).toString(), QStringLiteral("RECEPÇÃO"));
}

QTEST_MAIN(TstCargos)
#include "tst_cargos.moc"
