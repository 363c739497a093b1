/*
 * Tests the users screen against a fresh test database built by init: the error-log, users and
 * positions tables, position 1 and user 1 "ADM" with the password "antiga", a session entered as
 * user 1, and a scripted messenger that records every message and hands out answers set up in
 * advance. Each test opens TFormUsuarios through abre, drives its RegistroEditavel through insert,
 * edit, save or delete, and then checks the recorded messages and the table contents through
 * valor. cleanup releases everything in reverse order and fails a test that left a scripted answer
 * unused.
 */
#include "AmbienteTeste.h"
#include "BancoTeste.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Senhas.h"
#include "Sessao.h"
#include "TFormSelUsuario.h"
#include "TFormUsuarios.h"
#include "UsuariosTeste.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>

// The users screen on both engines: the password boxes (a typed password always needs
// its confirmation and is stored as a hash), the checks of a save in order, and the
// refusal to delete the last user.
class TstUsuarios : public QObject
{
    Q_OBJECT
private:
    // Recreated by init for every test and released by cleanup; tela is filled only by abre, so
    // tests that never open the form leave it empty.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<AmbienteTeste> ambiente;
    std::unique_ptr<TFormUsuarios> tela;
    QSqlDatabase db() { return banco->db; }
    // Runs a one-value query on the test database and trims it, so the comparisons below ignore
    // surrounding blanks and numbers come back as text such as "1".
    QString valor(const QString &sql) { return RetornaSql(sql, db()).trimmed(); }
    TFormUsuarios *abre();
    bool editaUsuario(qint64 codigo);

private slots:
    void init();
    void cleanup();
    void senhas_data();
    void senhas();
    void verificacoesAoGravar_data();
    void verificacoesAoGravar();
    void cargoAoSairDoCampo_data();
    void cargoAoSairDoCampo();
    void exclusao_data();
    void exclusao();
    void selecaoListaAtivos();
};

void TstUsuarios::init()
{
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    // LogErroSistema is created as well, so senhas can check that a successful save wrote no error
    // row.
    for (const char *t : {"LogErroSistema", "Usuarios", "Cargos"})
        QVERIFY(CriaTabelaDefinida(QString::fromLatin1(t), db()));
    QVERIFY(InsereCargo(1, QStringLiteral("ADMINISTRADOR"), db()));
    // User 1 is the fixture the other tests lean on: its nick "ADM" is the duplicate in
    // verificacoesAoGravar, "antiga" is the password an edit must keep, and it is the only user
    // when exclusao runs without a second one.
    QVERIFY(InsereUsuario(1, "ADM", "ADMINISTRADOR", QStringLiteral("antiga"), "A", 1, db()));
    ambiente = std::make_unique<AmbienteTeste>();
    // Enters the session as user 1, the user loaded by editaUsuario.
    ambiente->Entra(1);
    msg = std::make_unique<MensageiroRoteiro>();
}

void TstUsuarios::cleanup()
{
    // The form is dropped before the database it was given, then the messenger, the environment
    // and finally the database.
    tela.reset();
    // msg is checked for null because init can stop at a failed QVERIFY before creating it.
    if (msg)
        QVERIFY2(!msg->RespostasPendentes(), "an answer was scripted for a question never asked");
    msg.reset();
    ambiente.reset();
    banco.reset();
}

TFormUsuarios *TstUsuarios::abre()
{
    tela = std::make_unique<TFormUsuarios>(nullptr, db());
    tela->show();
    return tela.get();
}

bool TstUsuarios::editaUsuario(qint64 codigo)
{
    RegistroEditavel *r = tela->Registro();
    r->Pesquisa()->DefineTodos(true);
    // The three steps short-circuit, so the result is false at the first one that fails and the
    // record is only put in edit mode once user codigo has been found and loaded.
    return r->Lista()->Localiza(QStringLiteral("CodUsuario"), codigo) && r->CarregaEscolhido(true) && r->Alterar();
}

void TstUsuarios::senhas_data()
{
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("confirmacao");
    // The password cases cover insert and edit: on edit both boxes empty keeps the old password,
    // but a confirmation typed alone counts as a mismatch, and boxes holding only blanks are
    // refused with their own message in both modes.
    QTest::addColumn<QString>("mensagem");     // empty: saved
    QTest::addColumn<QString>("guardada");     // the password the row answers to afterwards
    QTest::newRow("novo sem senha") << true << "" << "" << "Informe a Senha !" << "";
    QTest::newRow("novo com confirmação diferente") << true << "abc1" << "abc2" << "Senha não confere !" << "";
    QTest::newRow("novo com senha conferida") << true << "abc1" << "abc1" << "" << "abc1";
    QTest::newRow("novo com senha em branco") << true << "   " << "   " << "A nova senha não pode ficar em branco." << "";
    QTest::newRow("edição sem senha guarda a anterior") << false << "" << "" << "" << "antiga";
    QTest::newRow("edição com confirmação diferente") << false << "nova1" << "nova2" << "Senha não confere !" << "antiga";
    QTest::newRow("edição só com a confirmação") << false << "" << "nova1" << "Senha não confere !" << "antiga";
    QTest::newRow("edição com senha conferida") << false << "nova1" << "nova1" << "" << "nova1";
    QTest::newRow("edição com senha em branco") << false << " " << " " << "A nova senha não pode ficar em branco."
                                                << "antiga";
}

void TstUsuarios::senhas()
{
    QFETCH(bool, novo);
    QFETCH(QString, senha);
    QFETCH(QString, confirmacao);
    QFETCH(QString, mensagem);
    QFETCH(QString, guardada);
    TFormUsuarios *f = abre();
    RegistroEditavel *r = f->Registro();
    if (novo) {
        QVERIFY(r->Incluir());
        r->DefineValor(QStringLiteral("Nome"), QStringLiteral("MARIA DA SILVA"));
        r->DefineValor(QStringLiteral("Nick"), QStringLiteral("MARIA"));
        r->DefineValor(QStringLiteral("Cargo"), 1);
    } else {
        QVERIFY(editaUsuario(1));
        r->DefineValor(QStringLiteral("Nome"), QStringLiteral("ADMINISTRADOR GERAL"));
    }
    // the boxes start empty on insert and on edit
    QVERIFY(f->CampoSenhaUsuario()->text().isEmpty() && f->CampoConfirmacao()->text().isEmpty());
    f->CampoSenhaUsuario()->setText(senha);
    f->CampoConfirmacao()->setText(confirmacao);
    // A refused save must show exactly the one expected message; a save that succeeds must show
    // none at all.
    const bool gravou = r->Gravar();
    QCOMPARE(gravou, mensagem.isEmpty());
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!gravou) {
        // After a refusal the record stays in insert or edit mode, both password boxes are
        // emptied, user 1 still answers to "antiga" and no row was added.
        QVERIFY(r->EstadoEdicao() != RegistroEditavel::Navegando);
        QVERIFY(f->CampoSenhaUsuario()->text().isEmpty() && f->CampoConfirmacao()->text().isEmpty());
        if (mensagem == QLatin1String("Senha não confere !"))
            QCOMPARE(msg->Quantos(Mensageiro::Tipo::Erro), 1);
        QCOMPARE(valor(QStringLiteral("select Senha from Usuarios where CodUsuario = 1")), QStringLiteral("antiga"));
        QCOMPARE(valor(QStringLiteral("select count(*) from Usuarios")), QStringLiteral("1"));
        return;
    }
    // With only user 1 present, a new user is saved as code 2.
    const QString codigo = novo ? QStringLiteral("2") : QStringLiteral("1");
    const QString armazenada = valor(QStringLiteral("select Senha from Usuarios where CodUsuario = ") + codigo);
    QVERIFY(ConfereSenha(guardada, armazenada));
    // a typed password is kept as a hash, never as the text typed
    QCOMPARE(SenhaProtegida(armazenada), !senha.isEmpty());
    QCOMPARE(valor(QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
    // The saved user's code is also left in Sessao::AreaTroca(1).
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), codigo.toLongLong());
}

void TstUsuarios::verificacoesAoGravar_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("cargo");
    QTest::addColumn<QString>("mensagem");
    // Each row fills in just what the earlier checks need, so the single message shows the order
    // of the checks: position, full name, nick, nick already used by another user (here "ADM" of
    // user 1), and only then the password.
    QTest::newRow("sem cargo") << "" << "" << "" << "Informe o cargo do usuário !";
    QTest::newRow("sem nome") << "" << "" << "1" << "Informe o Nome completo !";
    QTest::newRow("sem usuário") << "JOSE" << "" << "1" << "Inofrme o Usuário !";
    QTest::newRow("usuário de outro") << "JOSE" << "ADM" << "1" << "Usuário já cadastrado !";
    QTest::newRow("antes da senha") << "JOSE" << "JOSE" << "1" << "Informe a Senha !";
}

void TstUsuarios::verificacoesAoGravar()
{
    QFETCH(QString, nome);
    QFETCH(QString, nick);
    QFETCH(QString, cargo);
    QFETCH(QString, mensagem);
    TFormUsuarios *f = abre();
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Incluir());
    r->DefineValor(QStringLiteral("Nome"), nome);
    r->DefineValor(QStringLiteral("Nick"), nick);
    // An empty position is written as a null value rather than zero.
    r->DefineValor(QStringLiteral("Cargo"), cargo.isEmpty() ? QVariant() : QVariant(cargo.toInt()));
    QVERIFY(!r->Gravar());
    QCOMPARE(msg->Textos(), QStringList{mensagem});
    QCOMPARE(valor(QStringLiteral("select count(*) from Usuarios")), QStringLiteral("1"));
}

void TstUsuarios::cargoAoSairDoCampo_data()
{
    QTest::addColumn<QString>("cargo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("descricao");
    QTest::newRow("cargo cadastrado") << "1" << "" << "ADMINISTRADOR";
    QTest::newRow("cargo inexistente") << "9" << "Cargo não cadastrado !" << "";
}

void TstUsuarios::cargoAoSairDoCampo()
{
    QFETCH(QString, cargo);
    QFETCH(QString, mensagem);
    QFETCH(QString, descricao);
    TFormUsuarios *f = abre();
    f->activateWindow();
    // Focus changes only take effect in an active window, so the test waits for it before focusing
    // the Cargo box.
    QVERIFY(QTest::qWaitForWindowActive(f));
    QVERIFY(f->Registro()->Incluir());
    auto *e = qobject_cast<QLineEdit *>(f->Campo(QStringLiteral("Cargo")));
    e->setFocus();
    QTRY_VERIFY(e->hasFocus());
    QTest::keyClicks(e, cargo);
    // The description label is already filled while typing, before the field is left: "1" shows
    // "ADMINISTRADOR", the unknown "9" leaves it empty.
    QCOMPARE(f->DescricaoCargo()->text(), descricao);
    // Moving the focus to Nome is what runs the check made on leaving the Cargo box.
    f->Campo(QStringLiteral("Nome"))->setFocus();
    // told once, as an error, and the focus back in the box
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    QCOMPARE(msg->Quantos(Mensageiro::Tipo::Erro), mensagem.isEmpty() ? 0 : 1);
    // QTRY_VERIFY polls because the focus goes back to the box through the event loop.
    if (!mensagem.isEmpty())
        QTRY_VERIFY(e->hasFocus());
}

void TstUsuarios::exclusao_data()
{
    QTest::addColumn<bool>("outroUsuario");
    QTest::addColumn<QStringList>("mensagens");
    QTest::addColumn<QString>("restantes");
    // In both cases one user remains: user 1 cannot be deleted while it is the only user, and with
    // user 2 present the count drops from 2 to 1.
    QTest::newRow("último usuário") << false << QStringList{QStringLiteral("Não é Possível Excluir Esse Usuário")} << "1";
    QTest::newRow("com outro usuário") << true << QStringList{} << "1";
}

void TstUsuarios::exclusao()
{
    QFETCH(bool, outroUsuario);
    QFETCH(QStringList, mensagens);
    QFETCH(QString, restantes);
    if (outroUsuario)
        QVERIFY(ExecutaSql(QStringLiteral("insert into Usuarios (CodUsuario, Nick, Nome, Status, Cargo) "
                                          "values (2, 'ZE', 'JOSE', 'A', 1)"),
                           db()));
    TFormUsuarios *f = abre();
    RegistroEditavel *r = f->Registro();
    r->Pesquisa()->DefineTodos(true);
    QVERIFY(r->Lista()->Localiza(QStringLiteral("CodUsuario"), 1));
    if (outroUsuario)
        msg->Responde(true);   // ConfirmaExclusao
    QCOMPARE(r->Excluir(), outroUsuario);
    QStringList avisos = msg->Textos();
    // The confirmation question is recorded as a message too, so it is removed before comparing
    // the remaining warnings.
    if (outroUsuario)
        avisos.removeFirst();   // the confirmation
    QCOMPARE(avisos, mensagens);
    QCOMPARE(valor(QStringLiteral("select count(*) from Usuarios")), restantes);
}

void TstUsuarios::selecaoListaAtivos()
{
    // User 2 has status "S" and a name that also starts with "ADM", so the search below shows
    // whether suspended users are left out.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Usuarios (CodUsuario, Nick, Nome, Status, Cargo) "
                                      "values (2, 'ZE', 'ADMIR SUSPENSO', 'S', 1)"),
                       db()));
    TFormSelUsuario s(nullptr, db());
    QVERIFY(s.Pesquisa()->Busca(QStringLiteral("ADM")));
    // Only user 1 is listed, so the selection screen lists active users alone.
    QCOMPARE(s.Lista()->Quantidade(), 1);
    QCOMPARE(s.Lista()->Valor(QStringLiteral("CodUsuario")).toLongLong(), 1);
}

QTEST_MAIN(TstUsuarios)
#include "tst_usuarios.moc"
