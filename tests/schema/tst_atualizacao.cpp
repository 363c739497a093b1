/*
 * Tests the database update chain. Steps written in a small text language become Passo/Operacao
 * values whose operations record what ran and append their letter to Parametros.TituloRelatorios.
 * AtualizaTabelas or AtualizaTabelasVestalia then runs them, and the test compares the stored
 * stamp, UltimaVersao, the kept effects, the messages and the error log. Other tests drive
 * PreparaBancoDeDados on one shared BancoTeste database, seeding or damaging rows first and
 * restoring them afterwards, because later tests expect a prepared, current database.
 * RastroAtualizacao feeds a trace into 'rastro', from which passosAplicados pulls the steps that
 * ran. Started with --estacao, the same binary acts as a second workstation.
 */
#include "AtualizaBandoDados.h"
#include "AtualizaBandoDadosVestalia.h"
#include "AuxiliarEsquema.h"
#include "BancoTeste.h"
#include "ConectaBanco.h"
#include "Dialeto.h"
#include "MensageiroRoteiro.h"
#include "MotorAtualizacao.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "PreparaBanco.h"
#include "Sistema.h"
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Steps written as text: "G 01/02/2019 10:00 a+ b- | U 01/03/2019 10:00 c=".
// G guarded, U unguarded. Each operation is a letter and a kind:
//   +  counted, succeeds        -  counted, fails        =  not counted, succeeds
//   ~  not counted, fails       !  creation script that fails
//   ^  counted, succeeds, and moves the stored stamp to 2030 (the chain must not see it)
// A succeeding operation appends its letter to Parametros.TituloRelatorios, so the
// test sees which effects were kept. Every operation that runs is listed in
// 'executadas', every one that fails also in 'falhas'.
struct Registro
{
    // Letters of every operation that ran, in order; the tests join them into one string such as
    // "abc".
    QStringList executadas;
    // Letters of operations made to fail; its size is the expected number of error messages and of
    // new LogErroSistema rows.
    QStringList falhas;
};

// The returned lambda captures the Registro by reference, so the Registro must outlive every run
// of the steps built from it.
Operacao operacaoDeTeste(const QString &letra, QChar tipo, Registro &registro)
{
    Operacao o;
    o.descricao = letra;
    // '^' is counted as well: it succeeds like '+', with an extra stamp write before its effect.
    o.contada = tipo == QLatin1Char('+') || tipo == QLatin1Char('-') || tipo == QLatin1Char('^');
    o.script = tipo == QLatin1Char('!');
    // '!' also fails; the row "script que falha encerra" expects such a failure to stop the whole
    // chain with the stamp unchanged.
    const bool falha = tipo == QLatin1Char('-') || tipo == QLatin1Char('~') || tipo == QLatin1Char('!');
    o.executa = [&registro, letra, tipo, falha](const QSqlDatabase &db) {
        registro.executadas << letra;
        if (falha) {
            registro.falhas << letra;
            // The failure is produced by updating a table that does not exist, so the engine
            // itself reports an error that the chain has to handle and log.
            return ExecutaSql(QStringLiteral("update TabelaQueNaoExiste set x = 1"), db);
        }
        // The stamp is moved to 2030 before the effect. The row "carimbo lido uma vez" still
        // expects the next step to run, so the chain must not reread the stamp between steps.
        if (tipo == QLatin1Char('^')
            && !ExecutaSql(QStringLiteral("update Parametros set UltimaAtualizacao = '2030-01-01 00:00:00'"), db))
            return false;
        // The letter is appended with SQL's || operator; starting from an empty TituloRelatorios,
        // kept effects a then b read "ab".
        return ExecutaSql(QStringLiteral("update Parametros set TituloRelatorios = TituloRelatorios || '%1'").arg(letra), db);
    };
    return o;
}

// '|' separates the steps; each step is "kind date time op op ...". For example, "G 01/02/2019
// 10:00 a+ b-" gives a guarded step dated "01/02/2019 10:00" with ops a (+) and b (-). Each op
// token must hold a letter followed by a kind character.
QList<Passo> passosDeTexto(const QString &texto, Registro &registro)
{
    QList<Passo> passos;
    for (const QString &p : texto.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        // simplified() collapses the blanks around '|', so splitting on a single space yields
        // clean tokens.
        const QStringList t = p.simplified().split(QLatin1Char(' '));
        Passo passo;
        // Anything other than "G" counts as unguarded, so "U" is only the convention the data rows
        // use.
        passo.guardado = t.at(0) == QLatin1String("G");
        // The date keeps the text form dd/MM/yyyy HH:mm, the same form in which passosAplicados
        // reports steps.
        passo.data = t.at(1) + QLatin1Char(' ') + t.at(2);
        for (const QString &op : t.mid(3))
            passo.operacoes << operacaoDeTeste(op.left(1), op.at(1), registro);
        passos << passo;
    }
    return passos;
}

// A second workstation: prepares the database named on the command line, as the
// program's start-up does, and exits with 0 when it succeeded.
int estacao(int argc, char **argv)
{
    // This runs in a child process whose arguments are: program, --estacao, engine name, database
    // name, PostgreSQL port.
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    const bool sqlite = a.at(2) == QLatin1String("SQLite");
    QSqlDatabase db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
    db.setDatabaseName(a.at(3));
    if (sqlite) {
        // A long busy timeout lets this SQLite connection wait for the other workstation's locks
        // instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    } else {
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(a.at(4).toInt());
        db.setUserName(QStringLiteral("postgres"));
    }
    // Exit code 2 means the connection failed and 1 means the preparation failed, so the parent
    // can tell the two apart.
    if (!db.open() || !Dialeto::Para(db).PreparaConexao(db))
        return 2;
    return PreparaBancoDeDados(db) ? 0 : 1;
}

} // namespace

// One database is shared by all tests and prepared once in initTestCase; each test undoes what it
// changed, because later tests rely on a current database.
class TstAtualizacao : public QObject
{
    Q_OBJECT

    BancoTeste *banco = nullptr;
    // A copy of the handle held by 'banco'; cleanupTestCase resets it before deleting 'banco'.
    QSqlDatabase db;
    // Trace entries such as "passo 16/12/2026 10:00", "op ..." or "adiado ..."; init clears it
    // before every test function.
    QStringList rastro;

    // Resets the stamp, restores the good UltimaVersao and empties TituloRelatorios, so each data
    // row starts alike and its effects string holds only its own letters.
    void estadoInicial(const QString &carimbo)
    {
        QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaAtualizacao = '%1', UltimaVersao = '1903141730', "
                                           "TituloRelatorios = ''")
                                .arg(carimbo)));
    }
    // Reads the stamp with a plain query and parses it with the program's LeCarimbo, so both sides
    // of each comparison go through the same parsing.
    QDateTime carimbo() { return LeCarimbo(Valor(db, QStringLiteral("select UltimaAtualizacao from Parametros"))); }
    QDateTime carimboEdicao()
    {
        return LeCarimbo(Valor(db, QStringLiteral("select UltimaAtualizacaoVestalia from ParametrosVestalia")));
    }
    // Keeps only the "passo " entries and drops the six-character prefix: "passo 16/12/2026 10:00"
    // becomes "16/12/2026 10:00".
    QStringList passosAplicados() const
    {
        QStringList r;
        for (const QString &e : rastro)
            if (e.startsWith(QLatin1String("passo ")))
                r << e.mid(6);
        return r;
    }

private slots:
    void initTestCase()
    {
        banco = new BancoTeste();
        db = banco->db;
        QVERIFY(banco->Valido());
        QVERIFY(Prepara(db));
        // Installed after Prepara, so the trace holds only what later tests trigger. The lambda
        // captures this, so cleanupTestCase clears it before the object goes away.
        RastroAtualizacao() = [this](const QString &e) { rastro << e; };
    }
    void cleanupTestCase()
    {
        // Removed before 'banco' is deleted, so the chain never calls into a destroyed test
        // object.
        RastroAtualizacao() = nullptr;
        db = QSqlDatabase();
        delete banco;
    }
    void init() { rastro.clear(); }

    // A start on an up-to-date database changes nothing; it only installs the clinic
    // function again.
    void segundaAberturaNaoMudaNada()
    {
        const QStringList antes = Retrato(db);
        QVERIFY(Prepara(db));
        QCOMPARE(Retrato(db), antes);
        // The only traced entries are the drop and recreation of the function: no step ran,
        // because both stamps are already current.
        QCOMPARE(rastro, (QStringList{QStringLiteral("op ExcluiFuncao F_ConsltasExamesDescricoes"),
                                      QStringLiteral("op script F_ConsltasExamesDescricoes")}));
        // The reinstalled function is callable and returns one row holding an empty string; a NULL
        // result would read "<nulo>".
        QCOMPARE(Linhas(db, QStringLiteral("select F_ConsltasExamesDescricoes(1, 'A')")), QStringList{QString()});
    }

    void passos_data()
    {
        QTest::addColumn<QString>("carimboInicial");
        QTest::addColumn<QString>("passos");
        QTest::addColumn<bool>("resultado");
        QTest::addColumn<QString>("carimboFinal");
        QTest::addColumn<QString>("executadas");
        QTest::addColumn<QString>("efeitos");
        const QString ini = QStringLiteral("2019-01-01 00:00:00");
        // The stamp equals the first step's date, so that step is skipped; only b runs, and the
        // stamp ends at b's date.
        QTest::newRow("carimbo igual a data pula o passo")
            << "2019-02-01 10:00:00" << "G 01/02/2019 10:00 a+ | G 01/03/2019 10:00 b+" << true << "2019-03-01 10:00:00"
            << "b" << "b";
        // a runs and is stamped. In step 2, c is the last counted op and fails, so the step is
        // undone (b's effect is lost), UltimaVersao becomes ERRO and d never runs: executed "abc",
        // effects "a".
        QTest::newRow("ultima contada falha: ERRO, passos seguintes nao rodam")
            << ini << "G 01/02/2019 10:00 a+ | G 01/03/2019 10:00 b+ c- | G 01/04/2019 10:00 d+" << false
            << "2019-02-01 10:00:00" << "abc" << "a";
        // Only the last counted op decides: a fails, b passes, the step is stamped, and the failed
        // a leaves no effect.
        QTest::newRow("contada anterior falha, ultima passa: avanca")
            << ini << "G 01/02/2019 10:00 a- b+" << true << "2019-02-01 10:00:00" << "ab" << "b";
        // A failing uncounted op neither fails the step nor undoes a's kept effect; a step with no
        // counted op at all (next row) also advances.
        QTest::newRow("nao contada que falha nao decide")
            << ini << "G 01/02/2019 10:00 a+ b~" << true << "2019-02-01 10:00:00" << "ab" << "a";
        QTest::newRow("passo sem contadas avanca")
            << ini << "G 01/02/2019 10:00 a= b~" << true << "2019-02-01 10:00:00" << "ab" << "a";
        // a^ writes 2030 into the stored stamp, yet b still runs and its date ends as the stamp.
        QTest::newRow("carimbo lido uma vez")
            << ini << "G 01/02/2019 10:00 a^ | G 01/03/2019 10:00 b+" << true << "2019-03-01 10:00:00" << "ab" << "ab";
        // The unguarded step is stamped before it runs, so b's effect stays even though a fails.
        // The guarded c then fails, leaving the stamp at the first step's date.
        QTest::newRow("nao guardado carimba antes e segue")
            << ini << "U 01/02/2019 10:00 a- b= | G 01/03/2019 10:00 c-" << false << "2019-02-01 10:00:00" << "abc" << "b";
        // The failing script b ends the chain: the stamp stays at its initial value, a's effect is
        // undone and c never runs.
        QTest::newRow("script que falha encerra")
            << ini << "G 01/02/2019 10:00 a+ b! | G 01/03/2019 10:00 c+" << false << ini << "ab" << "";
        // The pair out of order, then two steps with the same date; the catalog block
        // of 05/09/2018 08:53 follows and leaves its own date as the stamp.
        const QString foraDeOrdem = QStringLiteral("G 19/08/2011 16:49 a+ | G 17/08/2011 16:45 b+ | "
                                                   "G 02/09/2013 08:50 c+ | G 02/09/2013 08:50 d+");
        // A stamp of 18/08/2011 falls between the pair: a (19/08) runs, b (17/08) is skipped, both
        // 02/09/2013 steps run, and the stamp ends at the catalogue block's date.
        QTest::newRow("carimbo entre o par fora de ordem")
            << "2011-08-18 12:00:00" << foraDeOrdem << true << "2018-09-05 08:53:00" << "acd" << "acd";
        // A stamp before both dates lets the pair run as listed, b included.
        QTest::newRow("carimbo antes do par fora de ordem")
            << "2011-08-01 00:00:00" << foraDeOrdem << true << "2018-09-05 08:53:00" << "abcd" << "abcd";
        // A step dated after the catalogue block keeps its own date as the final stamp instead of
        // the block's earlier one.
        QTest::newRow("bloco de catalogo nao recua o carimbo")
            << "2018-01-01 00:00:00" << "G 01/10/2018 10:00 a+" << true << "2018-10-01 10:00:00" << "a" << "a";
    }
    void passos()
    {
        QFETCH(QString, carimboInicial);
        QFETCH(QString, passos);
        QFETCH(bool, resultado);
        QFETCH(QString, carimboFinal);
        QFETCH(QString, executadas);
        QFETCH(QString, efeitos);
        estadoInicial(carimboInicial);
        // Counted before the run, so the last check measures only the rows this run adds.
        const int registrados = Valor(db, QStringLiteral("select count(*) from LogErroSistema")).toInt();
        MensageiroRoteiro mensagens;
        Registro r;
        QCOMPARE(AtualizaTabelas(db, passosDeTexto(passos, r)), resultado);
        QCOMPARE(r.executadas.join(QString()), executadas);
        QCOMPARE(carimbo(), LeCarimbo(carimboFinal));
        QCOMPARE(Valor(db, QStringLiteral("select TituloRelatorios from Parametros")), efeitos);
        // UltimaVersao ends as the good value on success and as "ERRO" on failure.
        QCOMPARE(Valor(db, QStringLiteral("select UltimaVersao from Parametros")),
                 resultado ? QStringLiteral("1903141730") : QStringLiteral("ERRO"));
        // Every failing statement was told and stays in the error log, even when its
        // step was undone.
        QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Erro), int(r.falhas.size()));
        QCOMPARE(Valor(db, QStringLiteral("select count(*) from LogErroSistema")).toInt(), registrados + int(r.falhas.size()));
    }

    void passoFalhoRepeteNaProximaAbertura()
    {
        estadoInicial(QStringLiteral("2019-01-01 00:00:00"));
        MensageiroRoteiro mensagens;
        Registro r;
        // First start: step 2 fails at c, the stamp stays at step 1's date and UltimaVersao is
        // marked ERRO.
        QVERIFY(!AtualizaTabelas(db, passosDeTexto(QStringLiteral("G 01/02/2019 10:00 a+ | G 01/03/2019 10:00 b+ c-"), r)));
        QCOMPARE(carimbo(), LeCarimbo(QStringLiteral("2019-02-01 10:00:00")));
        QCOMPARE(Valor(db, QStringLiteral("select UltimaVersao from Parametros")), QStringLiteral("ERRO"));
        // Next start: the failed step runs again from its first operation.
        QVERIFY(AtualizaTabelas(db, passosDeTexto(QStringLiteral("G 01/02/2019 10:00 a+ | G 01/03/2019 10:00 b+ c+"), r)));
        // The same Registro is reused, so the letters join: "abc" from the first run, then "bc"
        // because the stamp skips step 1.
        QCOMPARE(r.executadas.join(QString()), QStringLiteral("abcbc"));
        QCOMPARE(carimbo(), LeCarimbo(QStringLiteral("2019-03-01 10:00:00")));
        // a is kept from the first run and b, c come from the second; the b undone in the first
        // run left nothing behind.
        QCOMPARE(Valor(db, QStringLiteral("select TituloRelatorios from Parametros")), QStringLiteral("abc"));
    }

    // A stamp that cannot be read ends the start-up and touches no table (the error
    // log keeps the failure).
    void carimboIlegivelNaoMexeEmNada_data()
    {
        QTest::addColumn<QString>("estraga");
        QTest::addColumn<QString>("conserta");
        // Renaming the column makes the stamp query itself fail.
        QTest::newRow("consulta do carimbo falha")
            << "alter table Parametros rename column UltimaAtualizacao to UltimaAtualizacaoX"
            << "alter table Parametros rename column UltimaAtualizacaoX to UltimaAtualizacao";
        // A NULL stamp. The repair value is the final main stamp that a complete start leaves, so
        // the database stays current for later tests.
        QTest::newRow("carimbo nulo") << "update Parametros set UltimaAtualizacao = null"
                                      << "update Parametros set UltimaAtualizacao = '2026-12-16 14:00:00'";
    }
    void carimboIlegivelNaoMexeEmNada()
    {
        QFETCH(QString, estraga);
        QFETCH(QString, conserta);
        QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaVersao = '1903141730'")));
        QVERIFY(Executa(db, estraga));
        // LogErroSistema is left out because the failure is expected to add a row there; every
        // other table must stay identical.
        const QStringList antes = Retrato(db, {QStringLiteral("LogErroSistema")});
        MensageiroRoteiro mensagens;
        Sistema::FalhaAbertura = false;
        QVERIFY(!PreparaBancoDeDados(db));
        QVERIFY(Sistema::FalhaAbertura);
        // Reset right away so the flag does not leak into later tests.
        Sistema::FalhaAbertura = false;
        QCOMPARE(Retrato(db, {QStringLiteral("LogErroSistema")}), antes);
        QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Erro), 1);
        // The damage is repaired before the last check, so the shared database is usable again.
        QVERIFY(Executa(db, conserta));
        // No step ran: the trace holds no "passo" entries.
        QVERIFY(passosAplicados().isEmpty());
    }

    // The edition row is made again with its first stamp, after which every edition step runs.
    void linhaDaEdicaoAusente()
    {
        // With the edition row gone, the edition chain has to recreate it before it can read a
        // stamp.
        QVERIFY(Executa(db, QStringLiteral("delete from ParametrosVestalia")));
        MensageiroRoteiro mensagens;
        QVERIFY(AtualizaTabelasVestalia(db));
        QCOMPARE(Linhas(db, QStringLiteral("select UltimaVersaoVestalia from ParametrosVestalia")), QStringList{"1"});
        QCOMPARE(carimboEdicao(), LeCarimbo(QStringLiteral("2026-12-17 09:00:00")));
        QStringList datas;
        // Every edition step with a date must have run, in the order PassosEdicao lists them;
        // steps with an empty date are left out of the comparison.
        for (const Passo &p : PassosEdicao())
            if (!p.data.isEmpty())
                datas << p.data;
        QCOMPARE(passosAplicados(), datas);
        QCOMPARE(mensagens.mensagens.size(), 0);
    }

    // A failed edition step leaves its mark in UltimaVersaoVestalia; a later good run takes it away.
    void falhaDaEdicaoMarcaALinha()
    {
        MensageiroRoteiro mensagens;
        Registro r;
        const QDateTime antes = carimboEdicao();
        // A single guarded step whose only counted op fails: the edition stamp stays and the row
        // is marked ERRO.
        QVERIFY(!AtualizaTabelasVestalia(db, passosDeTexto(QStringLiteral("G 01/01/2027 10:00 a-"), r)));
        QCOMPARE(carimboEdicao(), antes);
        QCOMPARE(Valor(db, QStringLiteral("select UltimaVersaoVestalia from ParametrosVestalia")), QStringLiteral("ERRO"));
        // The default edition chain succeeds and restores the mark to "1".
        QVERIFY(AtualizaTabelasVestalia(db));
        QCOMPARE(Valor(db, QStringLiteral("select UltimaVersaoVestalia from ParametrosVestalia")), QStringLiteral("1"));
    }

    // The step of 16/12/2026 puts the stored cities right inside the chain's unit:
    // country codes, "BRASIL" and 1058 made to agree, the old column DDD dropped. Run
    // again, it finds nothing to do.
    void passoCorrigeCidades()
    {
        // Moves the edition stamp back before the 16/12/2026 steps so that they run again.
        QVERIFY(Executa(db, QStringLiteral("update ParametrosVestalia set UltimaAtualizacaoVestalia = '2019-03-18 08:00:00'")));
        // Re-adds the old column the step is expected to drop.
        QVERIFY(Executa(db, QStringLiteral("alter table Cidades add column DDD char(2)")));
        const QStringList linhas{
            QStringLiteral("(90001, 'VILA TESTE UM', 'SP', 'BRASIL', null)"),       // Brazil without a code
            QStringLiteral("(90002, 'VILA TESTE DOIS', 'SP', 'Brazil', 1058)"),         // 1058 under another name
            QStringLiteral("(90003, 'EXTERIOR', 'EX', 'ARGENTINA', 32)"),      // a foreign code is kept
            QStringLiteral("(90004, 'EXTERIOR', 'EX', 'CHILE', 15800)"),       // not a 4-digit code
            QStringLiteral("(90005, 'VILA TESTE CINCO', 'PE', '  BRASIL ', 7)")};          // Brazil with a wrong code
        QVERIFY(Executa(db, QStringLiteral("insert into Cidades (CidCodigo, Nome, UF, Pais, IBGECodPais) values ")
                                + linhas.join(QStringLiteral(", "))));
        // Each row reads "Pais:code", with an empty code for NULL, for the seeded rows in code
        // order.
        const QString paises = QStringLiteral("select coalesce(Pais, '') || ':' || coalesce(cast(IBGECodPais as varchar(10)), '') "
                                              "from Cidades where CidCodigo > 90000 order by CidCodigo");
        MensageiroRoteiro mensagens;
        QVERIFY(AtualizaTabelasVestalia(db));
        QCOMPARE(passosAplicados(), (QStringList{QStringLiteral("16/12/2026 09:00"), QStringLiteral("16/12/2026 10:00"),
                                              QStringLiteral("16/12/2026 11:00"), QStringLiteral("17/12/2026 09:00")}));
        QCOMPARE(carimboEdicao(), LeCarimbo(QStringLiteral("2026-12-17 09:00:00")));
        // 90001 gains 1058, 90002 is renamed BRASIL, 90003 keeps 32, 90004 loses its five-digit
        // code, and 90005 gets 1058 while its padded name stays as stored.
        QCOMPARE(Linhas(db, paises),
                 (QStringList{"BRASIL:1058", "BRASIL:1058", "ARGENTINA:32", "CHILE:", "  BRASIL :1058"}));
        // ColunasDoBanco returns names in lower case, hence "ddd".
        QVERIFY(!ColunasDoBanco(db, QStringLiteral("Cidades")).contains(QStringLiteral("ddd")));
        // the same step once more (a start that failed after it, say): nothing changes
        QVERIFY(Executa(db, QStringLiteral("update ParametrosVestalia set UltimaAtualizacaoVestalia = '2019-03-18 08:00:00'")));
        // ParametrosVestalia is excluded because the run rewrites its stamp.
        const QStringList antes = Retrato(db, {QStringLiteral("ParametrosVestalia")});
        QVERIFY(AtualizaTabelasVestalia(db));
        QCOMPARE(Retrato(db, {QStringLiteral("ParametrosVestalia")}), antes);
        QCOMPARE(carimboEdicao(), LeCarimbo(QStringLiteral("2026-12-17 09:00:00")));
        QCOMPARE(mensagens.mensagens.size(), 0);
        QVERIFY(Executa(db, QStringLiteral("delete from Cidades where CidCodigo > 90000")));
    }

    // The closings' indexes and one booking of an exam type per appointment: the
    // bookings an older database repeats are removed (the lowest sequence stays) before
    // the unique index is made, so the step never fails for them; run again, it changes
    // nothing.
    void passoIndicesFechamento()
    {
        // Each entry is "table:index"; section splits it at ':' into the two names.
        const QStringList indices{QStringLiteral("Consultas:IX_Consultas_Fechamento"),
                                  QStringLiteral("ConsultasExames:IX_ConsultasExames_Fechamento"),
                                  QStringLiteral("FechamentoEmpresasExames:IX_FechamentoEmpresasExames_Fechamento"),
                                  QStringLiteral("FechamentoMedicosExames:IX_FechamentoMedicosExames_Fechamento"),
                                  QStringLiteral("AgendaMedicaExames:UK_AgendaMedicaExames_Exame")};
        auto existentes = [&] {
            QStringList r;
            for (const QString &i : indices)
                if (Valor(db, Dialeto::Para(db).SqlExisteIndice(i.section(QLatin1Char(':'), 0, 0),
                                                                i.section(QLatin1Char(':'), 1)))
                        .toInt()
                    > 0)
                    r << i;
            return r;
        };
        QCOMPARE(existentes(), indices);   // a new database has them
        // Drops all five indexes to imitate a database from before the step.
        for (const QString &i : indices)
            QVERIFY(Executa(db, Dialeto::Para(db).SqlExcluiIndice(i.section(QLatin1Char(':'), 0, 0),
                                                                  i.section(QLatin1Char(':'), 1))));
        QVERIFY(existentes().isEmpty());
        // Appointment 9001 books exam 5 three times (seq 1, 3, 4), exam 7 once and NULL twice;
        // 9002 books exam 5 once.
        QVERIFY(Executa(db, QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values "
                                           "(9001, 1, 5), (9001, 2, 7), (9001, 3, 5), (9001, 4, 5), (9001, 5, null), "
                                           "(9001, 6, null), (9002, 1, 5)")));
        // The stamp is set to 16/12/2026 09:00, so only the later edition steps run.
        QVERIFY(Executa(db, QStringLiteral("update ParametrosVestalia set UltimaAtualizacaoVestalia = '2026-12-16 09:00:00'")));
        const QString agendados = QStringLiteral("select AgMedCod || ':' || AgMedExSeq || ':' || coalesce(TECodigo, 0) "
                                                 "from AgendaMedicaExames where AgMedCod > 9000 order by 1");
        // Seq 3 and 4 go as repeats of seq 1 and the lowest sequence stays. Both NULL bookings
        // stay (coalesce shows them as 0), and 9002 is untouched.
        const QStringList esperado{"9001:1:5", "9001:2:7", "9001:5:0", "9001:6:0", "9002:1:5"};
        // The second pass checks that the step, finding nothing to remove, still succeeds and
        // leaves the same rows and indexes.
        for (int vez = 0; vez < 2; ++vez) {
            rastro.clear();
            MensageiroRoteiro mensagens;
            QVERIFY(AtualizaTabelasVestalia(db));
            QCOMPARE(passosAplicados(), (QStringList{QStringLiteral("16/12/2026 10:00"), QStringLiteral("16/12/2026 11:00"),
                                                     QStringLiteral("17/12/2026 09:00")}));
            QCOMPARE(carimboEdicao(), LeCarimbo(QStringLiteral("2026-12-17 09:00:00")));
            QCOMPARE(Linhas(db, agendados), esperado);
            QCOMPARE(existentes(), indices);
            QCOMPARE(mensagens.mensagens.size(), 0);
            // Rewinds the stamp so the next pass runs the same steps.
            QVERIFY(Executa(db, QStringLiteral("update ParametrosVestalia set UltimaAtualizacaoVestalia = '2026-12-16 09:00:00'")));
        }
        // The unique index now refuses a second booking of exam 5 on 9002.
        QVERIFY(!Executa(db, QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (9002, 2, 5)")));
        // The stamp is put back to the last edition step so later tests start from a current
        // database.
        QVERIFY(Executa(db, QStringLiteral("update ParametrosVestalia set UltimaAtualizacaoVestalia = '2026-12-17 09:00:00'")));
        QVERIFY(Executa(db, QStringLiteral("delete from AgendaMedicaExames where AgMedCod > 9000")));
    }

    // Values people typed that rows stored before the unique indexes already repeat: the
    // step reports them (one message naming table, value and codes; one error-log row per
    // index), creates the indexes it can, is not stamped, and the start-up goes on. It runs
    // again at every start until the rows are cleaned, and is stamped then.
    void valoresRepetidosEsperamLimpeza()
    {
        const QStringList indices{QStringLiteral("UK_Clientes_CNPJ"), QStringLiteral("UK_Clientes_CPF"),
                                  QStringLiteral("UK_Cidades_NomeUFPais"), QStringLiteral("UK_Cidades_IBGE"),
                                  QStringLiteral("UK_Usuarios_Nick")};
        // Takes the text between the first and second '_': "UK_Clientes_CNPJ" gives "Clientes".
        auto tabela = [](const QString &indice) { return indice.section(QLatin1Char('_'), 1, 1); };
        auto existentes = [&] {
            QStringList r;
            for (const QString &i : indices)
                if (Valor(db, Dialeto::Para(db).SqlExisteIndice(tabela(i), i)).toInt() > 0)
                    r << i;
            return r;
        };
        for (const QString &i : indices)
            QVERIFY(Executa(db, Dialeto::Para(db).SqlExcluiIndice(tabela(i), i)));
        // Code of an existing city with this IBGE code; row 90003 below repeats it.
        const QString saoPaulo = Valor(db, QStringLiteral("select CidCodigo from Cidades where IBGECodCidade = 3550308"));
        QVERIFY(!saoPaulo.isEmpty());
        // 901 and 902 share one CNPJ and must be reported. The all-zero placeholder and the empty
        // strings repeat too, but the warning must not name the placeholder.
        QVERIFY(Executa(db, QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliCNPJ) values "
                                           "(901, 'J', 'A', '11222333000181'), (902, 'F', 'B', '11222333000181'), "
                                           "(903, 'J', 'C', '00000000000000'), (904, 'J', 'D', '00000000000000'), "
                                           "(905, 'J', 'E', ''), (906, 'J', 'F', '')")));
        QVERIFY(Executa(db, QStringLiteral("insert into Usuarios (CodUsuario, Nick, Nome) values (901, 'DUPLO', 'A'), "
                                           "(902, 'DUPLO', 'B')")));
        // Both foreign cities carry 9999999, which must not be reported; 90003 repeats the IBGE
        // code of the existing city read above.
        QVERIFY(Executa(db, QStringLiteral("insert into Cidades (CidCodigo, Nome, UF, Pais, IBGECodCidade) values "
                                           "(90001, 'EXTERIOR', 'EX', 'ARGENTINA', 9999999), "
                                           "(90002, 'EXTERIOR', 'EX', 'CHILE', 9999999), "
                                           "(90003, 'SAMPA', 'SP', 'BRASIL', 3550308)")));
        // An older main stamp, so the later main steps, 16/12/2026 10:00 among them, run at each
        // start.
        QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaAtualizacao = '2019-03-12 09:24:00'")));
        const QString antes = QStringLiteral("2019-03-12 09:24:00");

        // Two starts in a row: while the repeats remain, the step must behave the same each time.
        for (int abertura = 0; abertura < 2; ++abertura) {
            rastro.clear();
            const int registrados = Valor(db, QStringLiteral("select count(*) from LogErroSistema")).toInt();
            MensageiroRoteiro mensagens;
            Sistema::FalhaAbertura = false;
            QVERIFY(PreparaBancoDeDados(db));
            QVERIFY(!Sistema::FalhaAbertura);
            // The repeats arrive as one warning, not an error, and the preparation still succeeds.
            QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Erro), 0);
            QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Aviso), 1);
            const QString aviso = mensagens.mensagens.first().texto;
            for (const QString &linha : {QStringLiteral("Tabela Clientes, CNPJ \"11222333000181\": códigos 901, 902."),
                                         QStringLiteral("Tabela Usuarios, Usuário \"DUPLO\": códigos 901, 902."),
                                         QStringLiteral("Tabela Cidades, Código IBGE \"3550308\": códigos %1, 90003.")
                                             .arg(saoPaulo)})
                QVERIFY2(aviso.contains(linha), qPrintable(aviso));
            QVERIFY2(!aviso.contains(QLatin1String("00000000000000")) && !aviso.contains(QLatin1String("9999999")),
                     qPrintable(aviso));
            QVERIFY(passosAplicados().contains(QStringLiteral("16/12/2026 10:00")));
            // The step ran but was deferred, so it is not stamped and the main stamp stays at
            // 'antes'.
            QVERIFY(rastro.contains(QStringLiteral("adiado 16/12/2026 10:00")));
            QCOMPARE(carimbo(), LeCarimbo(antes));
            // A deferred step is not a failure, so UltimaVersao keeps the good value.
            QCOMPARE(Valor(db, QStringLiteral("select UltimaVersao from Parametros")), QStringLiteral("1903141730"));
            // The three newest log rows are the three indexes that could not be made (CNPJ, Nick,
            // IBGE), each naming the codes involved.
            for (const QString &l : Linhas(db, QStringLiteral("select LESScript || ' ' || LESMensagemErro from LogErroSistema "
                                                             "order by LESCodigo desc limit 3")))
                QVERIFY2(l.startsWith(QLatin1String("create unique index UK_")) && l.contains(QStringLiteral("códigos")),
                         qPrintable(l));
            QCOMPARE(Valor(db, QStringLiteral("select count(*) from LogErroSistema")).toInt(), registrados + 3);
            // the indexes without repetitions are there already
            QCOMPARE(existentes(), (QStringList{QStringLiteral("UK_Clientes_CPF"), QStringLiteral("UK_Cidades_NomeUFPais")}));
        }

        // Cleaning: one member of each repeat is removed or renamed.
        QVERIFY(Executa(db, QStringLiteral("delete from Clientes where CliCodigo = 902")));
        QVERIFY(Executa(db, QStringLiteral("update Usuarios set Nick = 'DUPLO2' where CodUsuario = 902")));
        QVERIFY(Executa(db, QStringLiteral("delete from Cidades where CidCodigo = 90003")));
        rastro.clear();
        MensageiroRoteiro mensagens;
        // Now the deferred step creates the remaining indexes, and the stamp reaches the final
        // main date.
        QVERIFY(PreparaBancoDeDados(db));
        QCOMPARE(mensagens.mensagens.size(), 0);
        QVERIFY(!rastro.contains(QStringLiteral("adiado 16/12/2026 10:00")));
        QCOMPARE(carimbo(), LeCarimbo(QStringLiteral("2026-12-16 14:00:00")));
        QCOMPARE(existentes(), indices);
        QVERIFY(Executa(db, QStringLiteral("delete from Clientes where CliCodigo > 900")));
        QVERIFY(Executa(db, QStringLiteral("delete from Usuarios where CodUsuario > 900")));
        QVERIFY(Executa(db, QStringLiteral("delete from Cidades where CidCodigo > 90000")));
    }

    // Doctors and exam types stored before their unique indexes: a name repeated by a
    // doctor and a retail supplier, and a repeated exam type, are reported and the step
    // waits; once they are cleaned the indexes are made and the step is stamped.
    void indicesDosMedicosEsperamLimpeza()
    {
        const QStringList indices{QStringLiteral("UK_Fornecedores_Nome"), QStringLiteral("UK_Fornecedores_CPF"),
                                  QStringLiteral("UK_TiposExames_Descricao")};
        auto existentes = [&] {
            QStringList r;
            for (const QString &i : indices)
                if (Valor(db, Dialeto::Para(db).SqlExisteIndice(i.section(QLatin1Char('_'), 1, 1), i)).toInt() > 0)
                    r << i;
            return r;
        };
        for (const QString &i : indices)
            QVERIFY(Executa(db, Dialeto::Para(db).SqlExcluiIndice(i.section(QLatin1Char('_'), 1, 1), i)));
        // The names differ only in case and belong to a doctor ('S') and a non-doctor ('N'); the
        // report expects both codes under the upper-case name.
        QVERIFY(Executa(db, QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome, ForCPF) values "
                                           "(900001, 'S', 'DR. ANA', '52998224725'), (900002, 'N', 'dr. ana', '')")));
        QVERIFY(Executa(db, QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (900001, 'RAIO X'), "
                                           "(900002, 'Raio X')")));
        // The main stamp is set to the step's own date, so that step runs.
        QVERIFY(Executa(db, QStringLiteral("update Parametros set UltimaAtualizacao = '2026-12-16 10:00:00'")));
        {
            MensageiroRoteiro mensagens;
            QVERIFY(PreparaBancoDeDados(db));
            QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Aviso), 1);
            const QString aviso = mensagens.mensagens.first().texto;
            for (const QString &linha : {QStringLiteral("Tabela Fornecedores, Nome \"DR. ANA\": códigos 900001, 900002."),
                                         QStringLiteral("Tabela TiposExames, Descrição \"RAIO X\": códigos 900001, 900002.")})
                QVERIFY2(aviso.contains(linha), qPrintable(aviso));
            QCOMPARE(carimbo(), LeCarimbo(QStringLiteral("2026-12-16 10:00:00")));
            // Only the CPF index is made: one CPF is filled and the other empty, so they do not
            // clash.
            QCOMPARE(existentes(), QStringList{QStringLiteral("UK_Fornecedores_CPF")});
        }
        // Removing the second member of each repeat is enough for the indexes to be created on the
        // next start.
        QVERIFY(Executa(db, QStringLiteral("delete from Fornecedores where ForCod = 900002")));
        QVERIFY(Executa(db, QStringLiteral("delete from TiposExames where TECodigo = 900002")));
        MensageiroRoteiro mensagens;
        QVERIFY(PreparaBancoDeDados(db));
        QCOMPARE(mensagens.mensagens.size(), 0);
        QCOMPARE(carimbo(), LeCarimbo(QStringLiteral("2026-12-16 14:00:00")));
        QCOMPARE(existentes(), indices);
        QVERIFY(Executa(db, QStringLiteral("delete from Fornecedores where ForCod > 900000")));
        QVERIFY(Executa(db, QStringLiteral("delete from TiposExames where TECodigo > 900000")));
    }

    // Two workstations start together on a new database: both succeed, and the
    // database holds one copy of everything.
    void duasEstacoesAoMesmoTempo()
    {
        // A fresh database, so both processes start from nothing.
        BancoTeste novo(QStringLiteral("duas"));
        QVERIFY(novo.Valido());
        const ConfigConexao cfg = novo.Config();
        // The port is passed even for SQLite; estacao reads it only for PostgreSQL.
        const QStringList argumentos{QStringLiteral("--estacao"), BancoTeste::NomeMotor(), cfg.banco,
                                     QString::number(BancoTeste::PortaPostgres())};
        QProcess a, b;
        a.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        b.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Both children are started before either is awaited, so their preparations overlap.
        a.start(QCoreApplication::applicationFilePath(), argumentos);
        b.start(QCoreApplication::applicationFilePath(), argumentos);
        // Each child gets up to two minutes to finish.
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QSqlDatabase d = novo.db;
        // Every city appears once: a duplicate would make the count exceed the distinct count.
        QCOMPARE(Linhas(d, QStringLiteral("select count(*), count(distinct CidCodigo) from Cidades")),
                 QStringList{"5571|5571"});
        QCOMPARE(Linhas(d, QStringLiteral("select count(*) from Usuarios")), QStringList{"1"});
        QCOMPARE(Linhas(d, QStringLiteral("select count(*) - count(distinct Descricao) from CargosTelas")), QStringList{"0"});
        QCOMPARE(Linhas(d, QStringLiteral("select count(*) from ParametrosVestalia")), QStringList{"1"});
        QCOMPARE(LeCarimbo(Valor(d, QStringLiteral("select UltimaAtualizacao from Parametros"))),
                 LeCarimbo(QStringLiteral("2026-12-16 14:00:00")));
        QCOMPARE(LeCarimbo(Valor(d, QStringLiteral("select UltimaAtualizacaoVestalia from ParametrosVestalia"))),
                 LeCarimbo(QStringLiteral("2026-12-17 09:00:00")));
        QCOMPARE(Valor(d, QStringLiteral("select UltimaVersao from Parametros")), QStringLiteral("1903141730"));
        // Neither workstation logged a failure.
        QCOMPARE(Valor(d, QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
    }

    // The clinic's role is not a superuser and may create tables but not extensions:
    // the trigram step is refused, is not stamped, and the start-up says what the
    // server's administrator must grant. Once it is granted, the next start applies it.
    void passoRecusadoPorFaltaDeDireito()
    {
        if (BancoTeste::MotorEmTeste() != Motor::PostgreSQL)
            QSKIP("the rights of a PostgreSQL role");
        BancoTeste novo(QStringLiteral("recusa"));
        QVERIFY(novo.Valido());
        const QString papel = BancoTeste::PapelClinica();
        // Gives the clinic role the right to create tables in the schema, but not to create
        // extensions.
        QVERIFY(Executa(novo.db, QStringLiteral("grant usage, create on schema public to %1").arg(papel)));
        const ConfigConexao cfg = novo.ConfigPapelClinica();
        const QString nome = QStringLiteral("papel_clinica");
        {
            // Scoped so the connector goes away right after connecting; the connection stays
            // registered under 'nome' and is fetched by that name below.
            ConectorQt conector(cfg, nome);
            QVERIFY(conector.Conecta(cfg.servidorPrimario, cfg.portaPrimaria, 5));
        }
        QSqlDatabase clinica = QSqlDatabase::database(nome);
        QVERIFY(Dialeto::Para(clinica).PreparaConexao(clinica));
        const QString indice = Dialeto::Para(clinica).SqlExisteIndice(QStringLiteral("Clientes"),
                                                                       QStringLiteral("IX_Clientes_CliNomeBusca_Trgm"));
        const QString carimbo = QStringLiteral("select UltimaAtualizacaoVestalia from ParametrosVestalia");
        {
            MensageiroRoteiro msg;
            // The preparation fails with exactly one error, which must name the refused step, the
            // server's message and the statements the administrator must run.
            QVERIFY(!PreparaBancoDeDados(clinica));
            QCOMPARE(msg.Quantos(Mensageiro::Tipo::Erro), 1);
            QString erro;
            for (const auto &m : std::as_const(msg.mensagens))
                if (m.tipo == Mensageiro::Tipo::Erro)
                    erro = m.texto;
            for (const QString &parte :
                 {QStringLiteral("recusou uma atualização do banco de dados por falta de permissão do usuário \"%1\": "
                                 "extensão pg_trgm (passo 18/03/2019 08:00).").arg(papel),
                  QStringLiteral("Mensagem do servidor: ERROR: permission denied to create extension \"pg_trgm\""),
                  QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm;"),
                  QStringLiteral("GRANT CREATE ON DATABASE %1 TO %2;").arg(cfg.banco, papel)})
                QVERIFY2(erro.contains(parte), qPrintable(erro));
        }
        // The edition stamp stays before the refused 18/03/2019 08:00 step, and the trigram index
        // does not exist.
        QCOMPARE(LeCarimbo(Valor(novo.db, carimbo)), LeCarimbo(QStringLiteral("2019-03-14 10:43:00")));
        QCOMPARE(Valor(novo.db, indice), QStringLiteral("0"));

        // The right is supplied by creating the extension through the test's own connection.
        QVERIFY(Executa(novo.db, QStringLiteral("create extension pg_trgm")));
        {
            MensageiroRoteiro msg;
            QVERIFY(PreparaBancoDeDados(clinica));
            QCOMPARE(msg.Quantos(Mensageiro::Tipo::Erro), 0);
        }
        // every later step runs once the right is there
        QCOMPARE(LeCarimbo(Valor(novo.db, carimbo)), LeCarimbo(QStringLiteral("2026-12-17 09:00:00")));
        QCOMPARE(Valor(novo.db, indice), QStringLiteral("1"));
        // Every copy of the handle is released before removeDatabase, as Qt needs for a clean
        // removal.
        clinica.close();
        clinica = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
    }
};

// With --estacao as the first argument, the binary acts as a workstation child; otherwise it runs
// the test class.
int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--estacao") == 0)
        return estacao(argc, argv);
    QCoreApplication app(argc, argv);
    TstAtualizacao t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_atualizacao.moc"
