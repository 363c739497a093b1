/*
 * Runs the start-up checks against one shared test database that initTestCase prepares once. Each
 * case writes Parametros or Usuarios rows and queues the answers of a MensageiroRoteiro. It then
 * calls VerificaVersao or VerificaInstalacaoTeste and reads back the messages shown, the rows
 * written and the Sistema flags. Sistema's state is global, so cleanup resets its flags and the
 * AtualizacaoOnline hook after each row, and the system folder is restored right after every
 * change. The last case loads the cached Parametros that the rest of the program reads.
 */
#include "AuxiliarEsquema.h"
#include "BancoTeste.h"
#include "Configuracoes.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "MotorAtualizacao.h"
#include "Parametros.h"
#include "Senhas.h"
#include "Sessao.h"
#include "SessaoTeste.h"
#include "Sistema.h"
#include "VerificacoesAbertura.h"
#include <QTest>

// The start-up checks that read Parametros: the test installation and the version.
class TstVerificacoes : public QObject
{
    Q_OBJECT

    BancoTeste *banco = nullptr;
    QSqlDatabase db;
    // The system folder in force before any case, kept so the cases that point the folder at a
    // test or normal path can put it back.
    QString pastaOriginal;

    // Messages are compared as whole texts with lines joined by CR LF, so expected texts are built
    // with the same separator.
    static QString linhas(const QStringList &l) { return l.join(QStringLiteral("\r\n")); }

private slots:
    void initTestCase()
    {
        banco = new BancoTeste();
        db = banco->db;
        // Read before any case changes it, so cleanupTestCase restores the real folder.
        pastaOriginal = Sistema::PastaSistema();
        QVERIFY(banco->Valido());
        QVERIFY(Prepara(db));
    }
    void cleanupTestCase()
    {
        Sistema::DefinePastaSistema(pastaOriginal);
        db = QSqlDatabase();
        delete banco;
    }
    // Runs after every row of every case. Without it, a test mode, a failed opening or a recording
    // hook set by one row would carry into the next.
    void cleanup()
    {
        Sistema::ModoTeste = false;
        Sistema::FalhaAbertura = false;
        AtualizacaoOnline() = nullptr;
    }

    void versao_data()
    {
        QTest::addColumn<QString>("gravada");       // Parametros.UltimaVersao; "<nulo>" for null
        QTest::addColumn<QString>("respostas");     // answers to the questions, "S"/"N"
        QTest::addColumn<bool>("segue");
        QTest::addColumn<QString>("mensagem");      // first line of the message shown, empty for none
        // UltimaVersao read back after the check. It differs from gravada only where the check
        // wrote the executable's version.
        QTest::addColumn<QString>("gravadaDepois");
        // Whether the online-update hook was called, once, with the mode given to VerificaVersao.
        QTest::addColumn<bool>("atualizacaoOnline");
        // A null or empty stored version counts as a first access: the welcome is shown, the
        // start-up goes on and the column is left as it was.
        QTest::newRow("banco que nunca gravou versao") << "<nulo>" << "" << true
                                                       << "Parabéns por se tornar um cliente TALMERO." << "<nulo>" << false;
        QTest::newRow("versao vazia") << "" << "" << true << "Parabéns por se tornar um cliente TALMERO." << "" << false;
        // ERRO and an older number are both treated as a version older than the executable: the
        // notice is shown and 1903141730, the executable's version, is written.
        QTest::newRow("ERRO de uma atualizacao") << "ERRO" << "" << true << "Essa é uma nova versão do sistema."
                                                 << "1903141730" << false;
        QTest::newRow("executavel mais novo") << "1" << "" << true << "Essa é uma nova versão do sistema." << "1903141730"
                                              << false;
        // Equal versions: nothing is shown and nothing is written.
        QTest::newRow("mesma versao") << "1903141730" << "" << true << "" << "1903141730" << false;
        // A newer stored version blocks the start-up whatever the answer; only a Sim answer calls
        // the online update.
        QTest::newRow("banco mais novo, Nao") << "1903141731" << "N" << false
                                              << "Já existe uma nova versão do sistema e o uso desta versão está bloqueado !"
                                              << "1903141731" << false;
        QTest::newRow("banco mais novo, Sim") << "1903141731" << "S" << false
                                              << "Já existe uma nova versão do sistema e o uso desta versão está bloqueado !"
                                              << "1903141731" << true;
    }
    void versao()
    {
        QFETCH(QString, gravada);
        QFETCH(QString, respostas);
        QFETCH(bool, segue);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravadaDepois);
        QFETCH(bool, atualizacaoOnline);
        // ProximaAtualizacao is cleared so the 45-day check below sees only what VerificaVersao
        // wrote. The <nulo> marker becomes SQL null; other values go through TextoSQL.
        QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaVersao = %1, ProximaAtualizacao = null")
                                .arg(gravada == QLatin1String("<nulo>") ? QStringLiteral("null") : TextoSQL(gravada))));
        QStringList chamadas;
        // Replaces the online update with a recorder, so no update runs and the test sees the mode
        // passed. cleanup sets the hook back to null.
        AtualizacaoOnline() = [&chamadas](const QString &modo) { chamadas << modo; };
        MensageiroRoteiro m;
        // Each letter queues one answer, S for yes. RespostasPendentes then proves every queued
        // answer was used, which also checks how many questions were asked.
        for (const QChar r : respostas)
            m.Responde(r == QLatin1Char('S'));
        QCOMPARE(VerificaVersao(QStringLiteral("Abertura"), db), segue);
        // A check that stops the start-up must also raise FalhaAbertura.
        QCOMPARE(Sistema::FalhaAbertura, !segue);
        QVERIFY(!m.RespostasPendentes());
        QCOMPARE(m.mensagens.size(), mensagem.isEmpty() ? 0 : 1);
        if (!mensagem.isEmpty())
            QCOMPARE(m.mensagens.first().texto.section(QStringLiteral("\r\n"), 0, 0), mensagem);
        QCOMPARE(Linhas(db, QStringLiteral("select UltimaVersao from Parametros")), QStringList{gravadaDepois});
        QCOMPARE(chamadas, atualizacaoOnline ? QStringList{QStringLiteral("Abertura")} : QStringList());
        // When the version was rewritten, the next update is due 45 days from today, counted in
        // calendar dates.
        if (gravadaDepois != gravada) {
            const QDateTime proxima = LeCarimbo(Valor(db, QStringLiteral("select ProximaAtualizacao from Parametros")));
            QCOMPARE(QDate::currentDate().daysTo(proxima.date()), 45);
        }
    }

    void textosDaVersao_data()
    {
        QTest::addColumn<QString>("gravada");
        QTest::addColumn<QString>("texto");
        QTest::newRow("boas-vindas")
            << "" << linhas({"Parabéns por se tornar um cliente TALMERO.", "", "Seja bem vindo ao sistema Quorvix_Vederore !",
                             "", "Este é o seu primeiro acesso. Algumas informações já",
                             "foram inseridas para que você possa iniciar o uso.", "", "Faça login usando:",
                             "Usuário: ADM", "Senha  : 1", "",
                             "Caso o sistema feche para concluir a instalação, abra-o novamente.", "",
                             "Tenha um bom trabalho e conte conosco !"});
        // The stored 2001010101 is shown as 20.0101-0101 beside the executable's 19.0314-1730, so
        // the message splits the ten digits into two, four and four.
        QTest::newRow("bloqueada")
            << "2001010101" << linhas({"Já existe uma nova versão do sistema e o uso desta versão está bloqueado !", "",
                                       "Versão atual na rede        : 20.0101-0101", "Versão desde executável : 19.0314-1730",
                                       "", "Deseja atualizar sua versão agora ?", "",
                                       "Sim : Atualiza o sistema agora via internet.", "Não : Sistema será fechado."});
        QTest::newRow("nova versao")
            << "ERRO" << linhas({"Essa é uma nova versão do sistema.", "",
                                 "Foram feitas algumas correções, melhorias e adições de novas funcionalidades.",
                                 "O uso da versão anterior pode comprometer as informações armazenadas no banco de dados.",
                                 "", "Por favor, avise a todos os usuários para fecharem o sistema e abrirem novamente."});
    }
    void textosDaVersao()
    {
        QFETCH(QString, gravada);
        QFETCH(QString, texto);
        QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaVersao = %1").arg(TextoSQL(gravada))));
        MensageiroRoteiro m;
        // Only the blocked row asks a question; in the other rows this queued No stays unused,
        // which is not checked here.
        m.Responde(false);
        VerificaVersao(QStringLiteral("Abertura"), db);
        QCOMPARE(m.mensagens.size(), 1);
        QCOMPARE(m.mensagens.first().texto, texto);
    }

    void instalacaoTeste_data()
    {
        QTest::addColumn<QString>("pasta");
        QTest::addColumn<bool>("marcado");
        QTest::addColumn<QString>("respostas");
        QTest::addColumn<bool>("marcadoDepois");
        QTest::addColumn<bool>("modoTeste");
        QTest::addColumn<bool>("senhasReiniciadas");
        // The two folders differ only by the (TESTES) part; the lower-case row shows the folder is
        // matched whatever its case.
        const QString teste = QStringLiteral("/tmp/Quorvix (TESTES)/");
        const QString normal = QStringLiteral("/tmp/Quorvix/");
        // Test folder and unmarked database: two Sim answers mark the database, turn test mode on
        // and reset the passwords.
        QTest::newRow("pasta de testes, marcar: Sim, Sim") << teste << false << "SS" << true << true << true;
        QTest::newRow("marcador em minusculas") << "/tmp/quorvix (testes)/" << false << "SS" << true << true << true;
        // Three questions: the database stays unmarked, test mode is on and the passwords are
        // kept.
        QTest::newRow("Sim, Nao, so o programa: Sim") << teste << false << "SNS" << false << true << false;
        QTest::newRow("Nao, so o programa: Nao") << teste << false << "NN" << false << false << false;
        // Normal folder and marked database: Sim unmarks it with test mode off, while Nao keeps
        // the mark and turns test mode on.
        QTest::newRow("pasta normal, banco marcado, desmarcar: Sim") << normal << true << "S" << false << false << false;
        QTest::newRow("pasta normal, banco marcado, desmarcar: Nao") << normal << true << "N" << true << true << false;
        // When the folder and the mark agree, no question is asked and nothing is reset.
        QTest::newRow("pasta normal, banco normal") << normal << false << "" << false << false << false;
        QTest::newRow("pasta de testes, banco marcado") << teste << true << "" << true << true << false;
    }
    void instalacaoTeste()
    {
        QFETCH(QString, pasta);
        QFETCH(bool, marcado);
        QFETCH(QString, respostas);
        QFETCH(bool, marcadoDepois);
        QFETCH(bool, modoTeste);
        QFETCH(bool, senhasReiniciadas);
        // DiretorioBackup is cleared so the last comparison shows whether a reset wrote the test
        // backup folder.
        QVERIFY(Executa(db, QStringLiteral("update Parametros set BancoDeDadosDeTestes = '%1', DiretorioBackup = null")
                                .arg(marcado ? QLatin1Char('S') : QLatin1Char('N'))));
        // User 5 is recreated with a known plain password in each row, so any change to it can
        // only come from the check.
        QVERIFY(Executa(db, QStringLiteral("delete from Usuarios where CodUsuario = 5")));
        QVERIFY(Executa(db, QStringLiteral("insert into Usuarios (CodUsuario, Nick, Senha, Status) values (5, 'ANA', 'abc', 'A')")));
        Sistema::DefinePastaSistema(pasta);
        MensageiroRoteiro m;
        for (const QChar r : respostas)
            m.Responde(r == QLatin1Char('S'));
        // The returned suffix is non-empty only when the database ends up marked as test.
        const QString sufixo = VerificaInstalacaoTeste(db);
        // Restored before any comparison, because a failing QCOMPARE returns at once and would
        // leave the test folder in force for later cases.
        Sistema::DefinePastaSistema(pastaOriginal);
        QVERIFY(!m.RespostasPendentes());
        // Every letter must have become one confirmation, so the answers match the questions one
        // to one.
        QCOMPARE(m.Quantos(Mensageiro::Tipo::Confirma), int(respostas.size()));
        QCOMPARE(Sistema::ModoTeste, modoTeste);
        QCOMPARE(Valor(db, QStringLiteral("select BancoDeDadosDeTestes from Parametros")),
                 marcadoDepois ? QStringLiteral("S") : QStringLiteral("N"));
        // The warning must be the only one and the last message shown.
        const bool avisou = m.Quantos(Mensageiro::Tipo::Aviso) == 1
            && m.mensagens.last().texto
                   == linhas({"ATENÇÃO", "", "SISTEMA SENDO EXECUTADO EM BASE DE DADOS CONFIGURADA COMO TESTES."});
        QCOMPARE(avisou, marcadoDepois);
        QCOMPARE(sufixo, marcadoDepois ? QStringLiteral(" - BASE DE DADOS PARA TESTES !!!") : QString());
        const QString senha = Valor(db, QStringLiteral("select Senha from Usuarios where CodUsuario = 5"));
        // After a reset, user 5's password matches the configured initial support password and is
        // in protected form; otherwise the plain abc stays.
        QCOMPARE(ConfereSenha(Configuracoes::Valor(QStringLiteral("Instalacao/SenhaInicialSuporte")), senha), senhasReiniciadas);
        QCOMPARE(SenhaProtegida(senha), senhasReiniciadas);
        QCOMPARE(Valor(db, QStringLiteral("select COALESCE(DiretorioBackup, '') from Parametros")),
                 senhasReiniciadas ? Configuracoes::Valor(QStringLiteral("Testes/DiretorioBackup")) : QString());
    }

    // The cached rows the rest of the program reads after the start-up.
    void parametrosCarregados()
    {
        // Values other than the defaults prove that the loaders read these rows.
        QVERIFY(Executa(db, QStringLiteral("update Parametros set AbreCaixasSelecaoAut = 'S'")));
        QVERIFY(Executa(db, QStringLiteral("update ParametrosVestalia set TempoMedioAgendaMedica = 25")));
        QVERIFY(Executa(db, QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (7, 'ESPIROMETRIA')")));
        SessaoTeste sessao;
        // Forced false first, so true afterwards can only come from CarregaParametros.
        Sessao::AbreCaixasSelecaoAut = false;
        QVERIFY(Parametros::CarregaParametros(db));
        QVERIFY(Parametros::CarregaTiposExames(db));
        // These come from rows this case does not write.
        QCOMPARE(Parametros::TituloRelatorios(), QStringLiteral("CADASTRAR NOME DA EMPRESA"));
        QCOMPARE(Parametros::MargemSuperiorRelatorios(), 10);
        QCOMPARE(Parametros::QtdeHorasVerificacaoBackup(), 24);
        QVERIFY(Sessao::AbreCaixasSelecaoAut);
        QCOMPARE(Parametros::TempoMedioAgendaMedica(), 25);
        QCOMPARE(Parametros::UltimaAtualizacaoVestalia(), QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
        QCOMPARE(Parametros::DescricaoTipoExame(7), QStringLiteral("ESPIROMETRIA"));
        // The cache is expected to hold only the type inserted above.
        QCOMPARE(Parametros::TiposExames().size(), 1);
    }
};

// Builds main with a non-GUI application object, which is enough for these database-only cases.
QTEST_GUILESS_MAIN(TstVerificacoes)
#include "tst_verificacoes.moc"
