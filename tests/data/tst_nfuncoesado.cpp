/*
 * Exercises the shared SQL helpers as one path: a failing statement writes one row to
 * LogErroSistema and shows MensagemErroSql through the messenger, unless options turn either off.
 * init builds a fresh database, error log, table T and SessaoTeste for every test, and cleanup
 * clears ModoTeste and drops both, so no test sees another's rows. The Transacao tests show that
 * failures inside a unit stay logged after rollback and that the message waits until the outermost
 * unit ends, whether it is confirmed or undone. Other tests cover return values, all-or-nothing
 * lists, duplicate and user checks, test-mode SQL copies and clock sync.
 */
#include "BancoTeste.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "Relogio.h"
#include "SessaoTeste.h"
#include "Sistema.h"
#include "Transacao.h"
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The one SQL path: results, the error log and its message, test-mode copies.
class TstNFuncoesADO : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<BancoTeste> banco;
    // The session lets tests fix the clock and sign a user in, so the logged date and user are
    // predictable.
    std::unique_ptr<SessaoTeste> sessao;
    QSqlDatabase db() { return banco->db; }
    // Counts logged failures; each test starts from a new database, so this begins at zero.
    int linhasLog() { return RetornaSql(QStringLiteral("select count(*) from LogErroSistema"), db()).toInt(); }
    // Codes of T in order with a comma after each, e.g. "1,3,", or empty when the table is empty.
    QString codigos() { return RetornaSqlLista(QStringLiteral("select Codigo from T order by Codigo"), QStringLiteral(","), db()); }
    // Uses the default options, so a failing insert would be logged and shown like any other.
    bool insere(int codigo) { return ExecutaSql(QStringLiteral("insert into T values (%1, 'x')").arg(codigo), db()); }

private slots:
    void init();
    void cleanup();
    void falhaRegistraUmaLinhaEMostraAMensagem();
    void semMensagemQuandoPedido();
    void falhaDentroDeTransacaoFicaRegistrada();
    void unidadeAninhada_data();
    void unidadeAninhada();
    void loteDentroDeUnidade();
    void falhaAninhadaSobreviveAoDesfazer();
    void mensagemEsperaOFimDaUnidade_data();
    void mensagemEsperaOFimDaUnidade();
    void falhaAoRegistrarNaoDerrubaOPrograma();
    void retornos();
    void loteTudoOuNada();
    void valorDuplicadoComApostrofo();
    void situacaoUsuario_data();
    void situacaoUsuario();
    void copiasDoModoTeste();
    void relogioSegueOServidor();
};

void TstNFuncoesADO::init()
{
    // The previous instance is released before a new one is opened, even if cleanup did not run.
    banco.reset();
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(db()));
    QVERIFY(ExecutaSql(QStringLiteral("create table T (Codigo int, Nome varchar(50))"), db()));
    sessao = std::make_unique<SessaoTeste>();
}

void TstNFuncoesADO::cleanup()
{
    // ModoTeste is global; copiasDoModoTeste turns it on, so it is cleared here even if that test
    // stops midway.
    Sistema::ModoTeste = false;
    sessao.reset();
    banco.reset();
}

void TstNFuncoesADO::falhaRegistraUmaLinhaEMostraAMensagem()
{
    MensageiroRoteiro msg;
    // Fixes the time written to LESData so the logged date can be compared exactly below.
    sessao->FixaRelogio();
    // The doubled apostrophe checks that the script is logged verbatim, not unescaped.
    const QString sql = QStringLiteral("insert into TabelaQueNaoExiste values ('it''s')");
    // tela names the screen that is recorded in LESTelaErro.
    QVERIFY(!ExecutaSql(sql, {.db = db(), .tela = QStringLiteral("FormSenha")}));

    QCOMPARE(msg.mensagens.size(), 1);
    QCOMPARE(msg.mensagens[0].titulo, QStringLiteral("Erro"));
    QCOMPARE(msg.mensagens[0].texto, MensagemErroSql());
    // The message has four parts separated by blank CRLF lines; the third is the integrity
    // warning.
    const QStringList itens = MensagemErroSql().split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(itens.size(), 4);
    QCOMPARE(itens[2], QStringLiteral("ESSE TIPO DE ERRO PODE COMPROMETER A INTEGRIDADE DAS INFORMAÇÕES EM SEU BANCO DE DADOS."));

    QSqlQuery q(db());
    QVERIFY(q.exec(QStringLiteral("select LESUsuario, LESData, LESScript, LESMensagemErro, LESTelaErro, LESCodigo from LogErroSistema")));
    QVERIFY(q.next());
    // With nobody signed in through the session, the log records user -1; after Entra(7) it
    // records 7.
    QCOMPARE(q.value(0).toInt(), -1);
    QCOMPARE(q.value(1).toString().left(19).replace(QLatin1Char('T'), QLatin1Char(' ')), QStringLiteral("2026-03-04 10:20:30"));
    QCOMPARE(q.value(2).toString(), sql);
    // Only checks that the engine's error names the table, ignoring case since engines differ in
    // how they spell it.
    QVERIFY(q.value(3).toString().contains(QStringLiteral("tabelaquenaoexiste"), Qt::CaseInsensitive));
    QCOMPARE(q.value(4).toString(), QStringLiteral("FormSenha"));
    QVERIFY(q.value(5).toInt() > 0);
    // Exactly one log row for one failure.
    QVERIFY(!q.next());
}

void TstNFuncoesADO::semMensagemQuandoPedido()
{
    MensageiroRoteiro msg;
    sessao->Entra(7);
    // mostra = false hides the box but still logs.
    QVERIFY(!ExecutaSql(QStringLiteral("select * from Nada"), {.db = db(), .mostra = false}));
    // registra = false also skips the log row; a failed query returns an empty string.
    QString r = RetornaSql(QStringLiteral("select x from Nada"),
                           {.db = db(), .tela = QStringLiteral("Tela"), .mostra = false, .registra = false});
    QVERIFY(r.isEmpty());
    QVERIFY(msg.mensagens.isEmpty());
    // The silent statement was logged, the silent query without log was not.
    QCOMPARE(linhasLog(), 1);
    QCOMPARE(RetornaSql(QStringLiteral("select LESUsuario from LogErroSistema"), db()), QStringLiteral("7"));
}

void TstNFuncoesADO::falhaDentroDeTransacaoFicaRegistrada()
{
    MensageiroRoteiro msg;
    {
        // Transacao opens a unit on this connection; leaving scope without Confirma undoes it.
        Transacao t(db());
        QVERIFY(t.Iniciada());
        QVERIFY(ExecutaSql(QStringLiteral("insert into T values (1, 'a')"), db()));
        QVERIFY(!ExecutaSql(QStringLiteral("insert into Nada values (1)"), db()));
        // the unit is abandoned: rolled back by the guard
    }
    // The good insert was undone with the unit, yet the log row written inside it is still there.
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from T"), db()), QStringLiteral("0"));
    QCOMPARE(linhasLog(), 1);
    // The error box appears once, after the unit has ended.
    QCOMPARE(msg.mensagens.size(), 1);
}

void TstNFuncoesADO::unidadeAninhada_data()
{
    // fim chooses how the inner unit ends: confirmed, undone, abandoned after a failure, or
    // confirmed after a failure.
    QTest::addColumn<QString>("fim");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("confirmada") << "confirma" << "1,2,3,";
    QTest::newRow("desfeita") << "desfaz" << "1,3,";
    // on PostgreSQL a failed statement spoils the whole transaction unless rolled back
    // to the savepoint; SQLite keeps what the savepoint did before the failure
    const bool pg = BancoTeste::MotorEmTeste() == Motor::PostgreSQL;
    // Without Confirma or Desfaz the inner guard rolls back to its savepoint, so row 2 is lost on
    // both engines.
    QTest::newRow("falha abandonada") << "falha" << "1,3,";
    QTest::newRow("falha confirmada") << "falha e confirma" << (pg ? "1,3," : "1,2,3,");
}

void TstNFuncoesADO::unidadeAninhada()
{
    QFETCH(QString, fim);
    QFETCH(QString, esperado);
    MensageiroRoteiro msg;
    {
        Transacao externa(db());
        QVERIFY(externa.Iniciada());
        // The first Transacao on a connection is the outer one; one opened while it is alive is
        // nested.
        QVERIFY(!externa.Aninhada());
        QVERIFY(insere(1));
        {
            Transacao interna(db());
            QVERIFY(interna.Iniciada());
            QVERIFY(interna.Aninhada());
            QVERIFY(interna.Serializa(QStringLiteral("T")));
            // Ativa reports the outermost unit, not the innermost one.
            QCOMPARE(Transacao::Ativa(db()), &externa);
            QVERIFY(insere(2));
            if (fim.startsWith(QLatin1String("falha")))
                QVERIFY(!ExecutaSql(QStringLiteral("insert into Nada values (1)"), db()));
            if (fim == QLatin1String("confirma"))
                QVERIFY(interna.Confirma());
            else if (fim == QLatin1String("desfaz"))
                interna.Desfaz();
            else if (fim == QLatin1String("falha e confirma"))
                QCOMPARE(interna.Confirma(), BancoTeste::MotorEmTeste() == Motor::SQLite);
        }
        // The outer unit still takes work after the inner one ends, whichever way it ended.
        QVERIFY(insere(3));
        QVERIFY(externa.Confirma());
    }
    QCOMPARE(codigos(), esperado);
    // A log row appears only in the cases that ran the failing insert.
    QCOMPARE(linhasLog(), fim.startsWith(QLatin1String("falha")) ? 1 : 0);
}

void TstNFuncoesADO::loteDentroDeUnidade()
{
    MensageiroRoteiro msg;
    const QString falha = QStringLiteral("insert into Nada values (1)");
    {
        Transacao externa(db());
        QVERIFY(insere(1));
        // The failing statement sits in the middle of the list, with a good insert on each side.
        QVERIFY(!ExecutaSql(QStringList{QStringLiteral("insert into T values (2, 'a')"), falha,
                                        QStringLiteral("insert into T values (4, 'b')")},
                            db()));
        // none of the list, all of what the unit did before it, and the unit goes on
        QCOMPARE(codigos(), QStringLiteral("1,"));
        // No box yet, because the outer unit is still open.
        QVERIFY(msg.mensagens.isEmpty());
        QVERIFY(insere(3));
        QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into T values (5, 'c')"),
                                       QStringLiteral("insert into T values (6, 'd')")},
                           db()));
        QVERIFY(externa.Confirma());
    }
    // Work after the failed list is committed with the unit; only the list's rows are missing.
    QCOMPARE(codigos(), QStringLiteral("1,3,5,6,"));
    QCOMPARE(RetornaSql(QStringLiteral("select LESScript from LogErroSistema"), db()), falha);
    // Exactly one message, shown when the unit ended.
    QCOMPARE(msg.Textos(), QStringList{MensagemErroSql()});
}

void TstNFuncoesADO::falhaAninhadaSobreviveAoDesfazer()
{
    MensageiroRoteiro msg;
    sessao->Entra(4);
    {
        Transacao externa(db());
        QVERIFY(insere(1));
        {
            Transacao interna(db());
            QVERIFY(insere(2));
            // The failure happens inside the nested unit, tagged with its own screen name.
            QVERIFY(!ExecutaSql(QStringLiteral("select * from Nada"), {.db = db(), .tela = QStringLiteral("Aninhada")}));
        }
        // the savepoint is over, the outer unit is not: the row and the box still wait
        QVERIFY(msg.mensagens.isEmpty());
        QVERIFY(insere(3));
        // Undoing the outer unit discards every row of T, but the log row and the pending message
        // outlive it.
        externa.Desfaz();
    }
    QCOMPARE(codigos(), QString());
    QCOMPARE(linhasLog(), 1);
    QCOMPARE(RetornaSql(QStringLiteral("select LESTelaErro from LogErroSistema where LESUsuario = 4"), db()),
             QStringLiteral("Aninhada"));
    QCOMPARE(msg.mensagens.size(), 1);
}

void TstNFuncoesADO::mensagemEsperaOFimDaUnidade_data()
{
    QTest::addColumn<bool>("falhaSql");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("comando recusado, unidade desfeita") << true << "9,";
    QTest::newRow("aviso, unidade confirmada") << false << "1,9,";
}

void TstNFuncoesADO::mensagemEsperaOFimDaUnidade()
{
    QFETCH(bool, falhaSql);
    QFETCH(QString, esperado);
    const bool pg = BancoTeste::MotorEmTeste() == Motor::PostgreSQL;
    // A second, separately named connection to the same database, used as another workstation.
    QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("estacao2"));
    QVERIFY(outra.isOpen());
    QSqlQuery espera(outra);
    // A short lock wait makes the other connection fail within 300 ms instead of hanging, leaving
    // outraGravou false.
    QVERIFY(espera.exec(pg ? QStringLiteral("set lock_timeout = '300ms'") : QStringLiteral("pragma busy_timeout = 300")));

    // while the box is up, the other workstation takes the same lock and writes
    MensageiroRoteiro msg;
    bool outraGravou = false;
    // Runs when a message is displayed: the second connection locks T and inserts 9. It can only
    // succeed once the first unit has released its lock, so outraGravou shows the box came after
    // the unit ended.
    msg.aoMostrar = [&](const MensageiroRoteiro::Mensagem &) {
        Transacao t(outra);
        outraGravou = t.Iniciada() && t.Serializa(QStringLiteral("T"))
            && QSqlQuery(outra).exec(QStringLiteral("insert into T values (9, 'outra')")) && t.Confirma();
    };
    {
        Transacao unidade(db());
        // Takes the lock on T that the second connection will need.
        QVERIFY(unidade.Serializa(QStringLiteral("T")));
        QVERIFY(insere(1));
        if (falhaSql)
            QVERIFY(!ExecutaSql(QStringLiteral("insert into Nada values (1)"), db()));
        else
            MsgAviso(QStringLiteral("Verifique o cadastro."));
        QVERIFY(msg.mensagens.isEmpty());
        if (!falhaSql)
            QVERIFY(unidade.Confirma());
    }
    QCOMPARE(msg.mensagens.size(), 1);
    QCOMPARE(msg.mensagens[0].texto, falhaSql ? MensagemErroSql() : QStringLiteral("Verifique o cadastro."));
    QVERIFY(outraGravou);
    // On failure the unit's row 1 is rolled back, leaving only 9; with the warning both rows stay.
    QCOMPARE(codigos(), esperado);
    QCOMPARE(linhasLog(), falhaSql ? 1 : 0);
}

void TstNFuncoesADO::falhaAoRegistrarNaoDerrubaOPrograma()
{
    MensageiroRoteiro msg;
    // Without the log table, recording the next failure itself fails.
    QVERIFY(ExecutaSql(QStringLiteral("drop table LogErroSistema"), db()));
    QVERIFY(!ExecutaSql(QStringLiteral("select * from Nada"), {.db = db(), .mostra = false}));
    // Reported once, even with messages off, and the caller got false.
    QCOMPARE(msg.mensagens.size(), 1);
    // The message says the error could not be recorded instead of showing the usual SQL error
    // text.
    QVERIFY(msg.mensagens[0].texto.contains(QStringLiteral("não pôde ser registrado")));
}

void TstNFuncoesADO::retornos()
{
    MensageiroRoteiro msg;
    QVERIFY(ExecutaSql(QStringLiteral("insert into T values (1, 'x')"), db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into T values (2, 'y')"), db()));
    QVERIFY(ExecutaSql(QStringLiteral("insert into T values (3, 'z')"), db()));
    // a statement that returns no rows still succeeds
    QVERIFY(ExecutaSql(QStringLiteral("update T set Nome = Nome where Codigo < 0"), db()));

    bool ok = false;
    // ok comes back true when the query ran, even with no row, which separates an empty answer
    // from a failure.
    QCOMPARE(RetornaSql(QStringLiteral("select Nome from T where Codigo = 99"), {.db = db(), .ok = &ok}), QString());
    QVERIFY(ok);
    QCOMPARE(RetornaSqlLista(QStringLiteral("select Codigo from T order by Codigo"), QStringLiteral(","), db()),
             QStringLiteral("1,2,3,"));
    QCOMPARE(RetornaSqlLista(QStringLiteral("select Codigo from T where Codigo < 0"), QStringLiteral(","), db()), QString());

    TRetornaSQLCampos c = RetornaSqlCampos(QStringLiteral("select 10, 'x'"), db());
    QVERIFY(c.Ok());
    // Two columns give three entries: the fields start at index 1.
    QCOMPARE(c.size(), 3);
    QCOMPARE(c[1], QStringLiteral("10"));
    QCOMPARE(c[2], QStringLiteral("x"));
    // A query with no rows is still Ok, with the same size and empty fields.
    c = RetornaSqlCampos(QStringLiteral("select Codigo, Nome from T where Codigo < 0"), db());
    QVERIFY(c.Ok());
    QCOMPARE(c.size(), 3);
    QCOMPARE(c[1], QString());
    QVERIFY(msg.mensagens.isEmpty());
    QCOMPARE(linhasLog(), 0);

    // On failure the result is not Ok, holds no entries and leaves one log row.
    c = RetornaSqlCampos(QStringLiteral("select preco from Nada"), {.db = db(), .mostra = false});
    QVERIFY(!c.Ok());
    QVERIFY(c.isEmpty());
    QCOMPARE(linhasLog(), 1);
}

void TstNFuncoesADO::loteTudoOuNada()
{
    MensageiroRoteiro msg;
    const QString falha = QStringLiteral("insert into Nada values (1)");
    // Outside any unit the list runs all or nothing, so the insert before the failure is undone.
    QVERIFY(!ExecutaSql(QStringList{QStringLiteral("insert into T values (1, 'a')"), falha,
                                    QStringLiteral("insert into T values (2, 'b')")}, db()));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from T"), db()), QStringLiteral("0"));
    // The log holds only the failing statement, not the whole list.
    QCOMPARE(RetornaSql(QStringLiteral("select LESScript from LogErroSistema"), db()), falha);
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into T values (1, 'a')"),
                                   QStringLiteral("insert into T values (2, 'b')")}, db()));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from T"), db()), QStringLiteral("2"));
}

void TstNFuncoesADO::valorDuplicadoComApostrofo()
{
    MensageiroRoteiro msg;
    QVERIFY(ExecutaSql(QStringLiteral("insert into T values (5, %1)").arg(TextoSQL(QStringLiteral("Pau d'Arco"))), db()));
    // Arguments are table, key column, value column, current key and value; another row (key 5)
    // holds the value, so key 4 finds a duplicate.
    QVERIFY(ValorDuplicado(QStringLiteral("T"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("4"),
                           QStringLiteral("Pau d'Arco"), db()));
    // the row itself is no duplicate of itself
    QVERIFY(!ValorDuplicado(QStringLiteral("T"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral(" 5 "),
                            QStringLiteral("Pau d'Arco"), db()));
    // With no current key and a value nobody has, there is no duplicate.
    QVERIFY(!ValorDuplicado(QStringLiteral("T"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QString(),
                            QStringLiteral("Outro"), db()));
    // An empty table name gives false without any message.
    QVERIFY(!ValorDuplicado(QString(), QStringLiteral("Codigo"), QStringLiteral("Nome"), QString(), QStringLiteral("x"), db()));
    QVERIFY(msg.mensagens.isEmpty());
}

void TstNFuncoesADO::situacaoUsuario_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("esperado");
    // Status A gives no text, S suspended, C cancelled, and a code with no row gives not
    // registered.
    QTest::newRow("ativo") << "1" << "";
    QTest::newRow("suspenso") << "2" << "Usuário suspenso.";
    QTest::newRow("cancelado") << "3" << "Usuário cancelado.";
    QTest::newRow("inexistente") << "9" << "Usuário não cadastrado.";
    // A blank code and -1 both count as no user: no text and no message.
    QTest::newRow("vazio") << " " << "";
    QTest::newRow("nenhum") << "-1" << "";
    // Text after the number is not read as code 1; it finds no user and causes no SQL error, since
    // nothing is logged.
    QTest::newRow("texto colado") << "1 or 1=1" << "Usuário não cadastrado.";
}

void TstNFuncoesADO::situacaoUsuario()
{
    QFETCH(QString, codigo);
    QFETCH(QString, esperado);
    MensageiroRoteiro msg;
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("create table Usuarios (CodUsuario int, Status char(1))"),
                                   QStringLiteral("insert into Usuarios values (1, 'A')"),
                                   QStringLiteral("insert into Usuarios values (2, 'S')"),
                                   QStringLiteral("insert into Usuarios values (3, 'C')")}, db()));
    // With true, a non-empty situation is also shown as a message, exactly once.
    QCOMPARE(SituacaoUsuario(codigo, true, db()), esperado);
    QCOMPARE(msg.Textos(), esperado.isEmpty() ? QStringList() : QStringList{esperado});
    QCOMPARE(linhasLog(), 0);
}

void TstNFuncoesADO::copiasDoModoTeste()
{
    MensageiroRoteiro msg;
    QTemporaryDir pasta;
    // Copies are written under the system folder; it is cleared again at the end.
    Sistema::DefinePastaSistema(pasta.path());
    const QString arquivo = pasta.filePath(QStringLiteral("SQL_Teste.sql"));
    const QString semPasta = pasta.filePath(QStringLiteral("naoexiste/SQL_Teste.sql"));

    // Off: nothing written.
    QVERIFY(ExecutaSql(QStringLiteral("update T set Nome = 'a'"), db()));
    // With ModoTeste off, ExecutaSql writes no copy of its statement.
    QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("SQL_UltimoExecutaSql.SQL"))));

    Sistema::ModoTeste = true;
    QVERIFY(ExecutaSql(QStringLiteral("update T set Nome = 'b'"), db()));
    // In test mode each ExecutaSql writes its statement as UTF-8 to SQL_UltimoExecutaSql.SQL in
    // the system folder.
    QFile f(pasta.filePath(QStringLiteral("SQL_UltimoExecutaSql.SQL")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("update T set Nome = 'b'"));
    // arquivo asks for a copy of this statement at the given path.
    RetornaSql(QStringLiteral("select count(*) from T"), {.db = db(), .arquivo = arquivo});
    QVERIFY(QFile::exists(arquivo));
    // A copy whose folder is missing is skipped and the statement still runs.
    QCOMPARE(RetornaSql(QStringLiteral("select 42"), {.db = db(), .arquivo = semPasta}), QStringLiteral("42"));
    QVERIFY(!QFile::exists(semPasta));
    Sistema::DefinePastaSistema(QString());
}

void TstNFuncoesADO::relogioSegueOServidor()
{
    // SincronizaDataHora stores the offset between server time and local time in Relogio.
    QVERIFY(SincronizaDataHora(db()));
    // Both engines run here: the offset is the server's view of the same clock.
    QVERIFY(qAbs(Relogio::Deslocamento()) <= 2);
    QVERIFY(ExecutandoNoServidor(db()));
    QVERIFY(!NomeServidor(db()).isEmpty());
    // The offset is global, so it is reset for later tests.
    Relogio::DefineDeslocamento(0);
}

QTEST_GUILESS_MAIN(TstNFuncoesADO)
#include "tst_nfuncoesado.moc"
