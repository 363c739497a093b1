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
    std::unique_ptr<SessaoTeste> sessao;
    QSqlDatabase db() { return banco->db; }
    int linhasLog() { return RetornaSql(QStringLiteral("select count(*) from LogErroSistema"), db()).toInt(); }

private slots:
    void init();
    void cleanup();
    void falhaRegistraUmaLinhaEMostraAMensagem();
    void semMensagemQuandoPedido();
    void falhaDentroDeTransacaoFicaRegistrada();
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
    banco.reset();
    banco = std::make_unique<BancoTeste>();
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(db()));
    QVERIFY(ExecutaSql(QStringLiteral("create table T (Codigo int, Nome varchar(50))"), db()));
    sessao = std::make_unique<SessaoTeste>();
}

void TstNFuncoesADO::cleanup()
{
    Sistema::ModoTeste = false;
    sessao.reset();
    banco.reset();
}

void TstNFuncoesADO::falhaRegistraUmaLinhaEMostraAMensagem()
{
    MensageiroRoteiro msg;
    sessao->FixaRelogio();
    const QString sql = QStringLiteral("insert into TabelaQueNaoExiste values ('it''s')");
    QVERIFY(!ExecutaSql(sql, db(), QStringLiteral("FormSenha")));

    QCOMPARE(msg.mensagens.size(), 1);
    QCOMPARE(msg.mensagens[0].titulo, QStringLiteral("Erro"));
    QCOMPARE(msg.mensagens[0].texto, MensagemErroSql());
    const QStringList itens = MensagemErroSql().split(QStringLiteral("\r\n\r\n"));
    QCOMPARE(itens.size(), 4);
    QCOMPARE(itens[2], QStringLiteral("ESSE TIPO DE ERRO PODE COMPROMETER A INTEGRIDADE DAS INFORMAÇÕES EM SEU BANCO DE DADOS."));

    QSqlQuery q(db());
    QVERIFY(q.exec(QStringLiteral("select LESUsuario, LESData, LESScript, LESMensagemErro, LESTelaErro, LESCodigo from LogErroSistema")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), -1);
    QCOMPARE(q.value(1).toString().left(19).replace(QLatin1Char('T'), QLatin1Char(' ')), QStringLiteral("2026-03-04 10:20:30"));
    QCOMPARE(q.value(2).toString(), sql);
    QVERIFY(q.value(3).toString().contains(QStringLiteral("tabelaquenaoexiste"), Qt::CaseInsensitive));
    QCOMPARE(q.value(4).toString(), QStringLiteral("FormSenha"));
    QVERIFY(q.value(5).toInt() > 0);
    QVERIFY(!q.next());
}

void TstNFuncoesADO::semMensagemQuandoPedido()
{
    MensageiroRoteiro msg;
    sessao->Entra(7);
    QVERIFY(!ExecutaSql(QStringLiteral("select * from Nada"), db(), QString(), QString(), false));
    QString r = RetornaSql(QStringLiteral("select x from Nada"), db(), QStringLiteral("Tela"), QString(), false, false);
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
        Transacao t(db());
        QVERIFY(t.Iniciada());
        QVERIFY(ExecutaSql(QStringLiteral("insert into T values (1, 'a')"), db()));
        QVERIFY(!ExecutaSql(QStringLiteral("insert into Nada values (1)"), db()));
        // the unit is abandoned: rolled back by the guard
    }
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from T"), db()), QStringLiteral("0"));
    QCOMPARE(linhasLog(), 1);
    QCOMPARE(msg.mensagens.size(), 1);
}

void TstNFuncoesADO::falhaAoRegistrarNaoDerrubaOPrograma()
{
    MensageiroRoteiro msg;
    QVERIFY(ExecutaSql(QStringLiteral("drop table LogErroSistema"), db()));
    QVERIFY(!ExecutaSql(QStringLiteral("select * from Nada"), db(), QString(), QString(), false));
    // Reported once, even with messages off, and the caller got false.
    QCOMPARE(msg.mensagens.size(), 1);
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
    QCOMPARE(RetornaSql(QStringLiteral("select Nome from T where Codigo = 99"), db(), QString(), QString(), true, true, &ok), QString());
    QVERIFY(ok);
    QCOMPARE(RetornaSqlLista(QStringLiteral("select Codigo from T order by Codigo"), QStringLiteral(","), db()),
             QStringLiteral("1,2,3,"));
    QCOMPARE(RetornaSqlLista(QStringLiteral("select Codigo from T where Codigo < 0"), QStringLiteral(","), db()), QString());

    TRetornaSQLCampos c = RetornaSqlCampos(QStringLiteral("select 10, 'x'"), db());
    QVERIFY(c.Ok());
    QCOMPARE(c.size(), 3);
    QCOMPARE(c[1], QStringLiteral("10"));
    QCOMPARE(c[2], QStringLiteral("x"));
    c = RetornaSqlCampos(QStringLiteral("select Codigo, Nome from T where Codigo < 0"), db());
    QVERIFY(c.Ok());
    QCOMPARE(c.size(), 3);
    QCOMPARE(c[1], QString());
    QVERIFY(msg.mensagens.isEmpty());
    QCOMPARE(linhasLog(), 0);

    c = RetornaSqlCampos(QStringLiteral("select preco from Nada"), db(), QString(), QString(), false, true);
    QVERIFY(!c.Ok());
    QVERIFY(c.isEmpty());
    QCOMPARE(linhasLog(), 1);
}

void TstNFuncoesADO::loteTudoOuNada()
{
    MensageiroRoteiro msg;
    const QString falha = QStringLiteral("insert into Nada values (1)");
    QVERIFY(!ExecutaSql(QStringList{QStringLiteral("insert into T values (1, 'a')"), falha,
                                    QStringLiteral("insert into T values (2, 'b')")}, db()));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from T"), db()), QStringLiteral("0"));
    QCOMPARE(RetornaSql(QStringLiteral("select LESScript from LogErroSistema"), db()), falha);
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into T values (1, 'a')"),
                                   QStringLiteral("insert into T values (2, 'b')")}, db()));
    QCOMPARE(RetornaSql(QStringLiteral("select count(*) from T"), db()), QStringLiteral("2"));
}

void TstNFuncoesADO::valorDuplicadoComApostrofo()
{
    MensageiroRoteiro msg;
    QVERIFY(ExecutaSql(QStringLiteral("insert into T values (5, %1)").arg(TextoSQL(QStringLiteral("Pau d'Arco"))), db()));
    QVERIFY(ValorDuplicado(QStringLiteral("T"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral("4"),
                           QStringLiteral("Pau d'Arco"), db()));
    // the row itself is no duplicate of itself
    QVERIFY(!ValorDuplicado(QStringLiteral("T"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QStringLiteral(" 5 "),
                            QStringLiteral("Pau d'Arco"), db()));
    QVERIFY(!ValorDuplicado(QStringLiteral("T"), QStringLiteral("Codigo"), QStringLiteral("Nome"), QString(),
                            QStringLiteral("Outro"), db()));
    QVERIFY(!ValorDuplicado(QString(), QStringLiteral("Codigo"), QStringLiteral("Nome"), QString(), QStringLiteral("x"), db()));
    QVERIFY(msg.mensagens.isEmpty());
}

void TstNFuncoesADO::situacaoUsuario_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("ativo") << "1" << "";
    QTest::newRow("suspenso") << "2" << "Usuário suspenso.";
    QTest::newRow("cancelado") << "3" << "Usuário cancelado.";
    QTest::newRow("inexistente") << "9" << "Usuário não cadastrado.";
    QTest::newRow("vazio") << " " << "";
    QTest::newRow("nenhum") << "-1" << "";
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
    QCOMPARE(SituacaoUsuario(codigo, true, db()), esperado);
    QCOMPARE(msg.Textos(), esperado.isEmpty() ? QStringList() : QStringList{esperado});
    QCOMPARE(linhasLog(), 0);
}

void TstNFuncoesADO::copiasDoModoTeste()
{
    MensageiroRoteiro msg;
    QTemporaryDir pasta;
    Sistema::DefinePastaSistema(pasta.path());
    const QString arquivo = pasta.filePath(QStringLiteral("SQL_Teste.sql"));
    const QString semPasta = pasta.filePath(QStringLiteral("naoexiste/SQL_Teste.sql"));

    // Off: nothing written.
    QVERIFY(ExecutaSql(QStringLiteral("update T set Nome = 'a'"), db()));
    QVERIFY(!QFile::exists(pasta.filePath(QStringLiteral("SQL_UltimoExecutaSql.SQL"))));

    Sistema::ModoTeste = true;
    QVERIFY(ExecutaSql(QStringLiteral("update T set Nome = 'b'"), db()));
    QFile f(pasta.filePath(QStringLiteral("SQL_UltimoExecutaSql.SQL")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("update T set Nome = 'b'"));
    RetornaSql(QStringLiteral("select count(*) from T"), db(), QString(), arquivo);
    QVERIFY(QFile::exists(arquivo));
    // A copy whose folder is missing is skipped and the statement still runs.
    QCOMPARE(RetornaSql(QStringLiteral("select 42"), db(), QString(), semPasta), QStringLiteral("42"));
    QVERIFY(!QFile::exists(semPasta));
    Sistema::DefinePastaSistema(QString());
}

void TstNFuncoesADO::relogioSegueOServidor()
{
    QVERIFY(SincronizaDataHora(db()));
    // Both engines run here: the offset is the server's view of the same clock.
    QVERIFY(qAbs(Relogio::Deslocamento()) <= 2);
    QVERIFY(ExecutandoNoServidor(db()));
    QVERIFY(!NomeServidor(db()).isEmpty());
    Relogio::DefineDeslocamento(0);
}

QTEST_GUILESS_MAIN(TstNFuncoesADO)
#include "tst_nfuncoesado.moc"
