#include "AtualizaBandoDadosVestalia.h"
#include "AuxiliarEsquema.h"
#include "BancoTeste.h"
#include "Dialeto.h"
#include "FormasBusca.h"
#include "MensageiroRoteiro.h"
#include "MotorAtualizacao.h"
#include "PreparaBanco.h"
#include "Sistema.h"
#include <QTest>

// The edition steps that let the contains-search of the patient and company lists use an
// index: the stored search form of CliNome with a trigram index on PostgreSQL, an FTS5
// trigram table on SQLite. The lists' search on the stored form returns the rows the
// folding function (Dialeto::ContemTexto) returns, with or without the index.
class TstBuscaClientes : public QObject
{
    Q_OBJECT

    BancoTeste *banco = nullptr;
    QSqlDatabase db;
    const QString indice = QStringLiteral("ix_clientes_clinomebusca_trgm");

    static bool postgres() { return BancoTeste::MotorEmTeste() == Motor::PostgreSQL; }

    // The date of the step that creates the index, found by its operation.
    static QDateTime dataDoPasso()
    {
        for (const Passo &p : PassosEdicao())
            for (const Operacao &o : p.operacoes)
                if (o.descricao.contains(QLatin1String("Clientes.CliNome")))
                    return LeDataPasso(p.data);
        return QDateTime();
    }
    static QDateTime carimbo(const QSqlDatabase &d)
    {
        return LeCarimbo(Valor(d, QStringLiteral("select UltimaAtualizacaoVestalia from ParametrosVestalia")));
    }

    // The indexes of Clientes: name and definition (PostgreSQL) or name (SQLite).
    static QStringList indicesClientes(const QSqlDatabase &d)
    {
        return Linhas(d, postgres() ? QStringLiteral("select indexname, indexdef from pg_indexes "
                                                     "where tablename = 'clientes' order by 1")
                                    : QStringLiteral("select lower(name) from sqlite_schema where type = 'index' "
                                                     "and lower(tbl_name) = 'clientes' order by 1"));
    }

    static bool insereFixture(const QSqlDatabase &d)
    {
        return Executa(d, QString::fromUtf8(
            "insert into Clientes (CliCodigo, CliPFPJ, CliNome) values "
            "(1, 'J', 'CONCEIÇÃO TRANSPORTES LTDA'), (2, 'F', 'JOÃO DA SILVA'), "
            "(3, 'F', 'MARIA DA CONCEIÇÃO SOUZA'), (4, 'F', 'JOAO PEDRO ALVES'), "
            "(5, 'F', 'ANA 100% SAÚDE'), (6, 'F', 'SEBASTIÃO CONCEICAO'), (7, 'F', 'ANTÔNIO SILVEIRA')"));
    }

    // The list's condition for a typed text: the stored form.
    static QString condicao(const QSqlDatabase &d, const QString &digitado)
    {
        return SqlContemForma(Dialeto::Para(d).MotorBanco(), QStringLiteral("Clientes"), QStringLiteral("CliNomeBusca"), digitado);
    }
    // Codes of the patients a typed text finds, as the list runs the search; the folding
    // function finds the same ones.
    static QStringList busca(const QSqlDatabase &d, const QString &digitado)
    {
        const QString sql = QStringLiteral("select CliCodigo from Clientes where CliPFPJ = 'F' and (%1) order by CliCodigo");
        const QStringList r = Linhas(d, sql.arg(condicao(d, digitado)));
        if (Linhas(d, sql.arg(Dialeto::Para(d).ContemTexto(QStringLiteral("CliNome"), digitado))) != r)
            return {QStringLiteral("difere da função")};
        return r;
    }

private slots:
    void initTestCase()
    {
        banco = new BancoTeste();
        db = banco->db;
        QVERIFY(banco->Valido());
        QVERIFY(dataDoPasso().isValid());
        QVERIFY(Prepara(db));
        QVERIFY(insereFixture(db));
    }
    void cleanupTestCase()
    {
        db = QSqlDatabase();
        delete banco;
    }

    // A new database: the step ran and was stamped; PostgreSQL has the GIN trigram
    // index of the folded name, SQLite only the unique indexes of the code, the CNPJ and
    // the CPF.
    void indiceDoBancoNovo()
    {
        QVERIFY(carimbo(db) >= dataDoPasso());
        QCOMPARE(Valor(db, QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
        const QStringList indices = indicesClientes(db);
        if (postgres()) {
            QCOMPARE(indices.filter(indice).size(), 1);
            const QString def = indices.filter(indice).value(0);
            QVERIFY2(def.contains(QLatin1String("USING gin (clinomebusca gin_trgm_ops)")), qPrintable(def));
            QCOMPARE(indices.filter(QStringLiteral("ix_clientes_clinome_busca")).size(), 0);
        } else {
            QCOMPARE(indices, (QStringList{QStringLiteral("ix_clientes_clinomebusca"),
                                           QStringLiteral("ix_clientes_clinomefantasiabusca"), QStringLiteral("uk_clientes"),
                                           QStringLiteral("uk_clientes_cnpj"), QStringLiteral("uk_clientes_cpf")}));
            QCOMPARE(Valor(db, QStringLiteral("select count(*) from sqlite_schema where name = 'Clientes_Busca'")),
                     QStringLiteral("1"));
        }
    }

    void buscaContemTexto_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QStringList>("codigos");
        QTest::newRow("sem acento acha acentuados") << QStringLiteral("joao") << QStringList{"2", "4"};
        QTest::newRow("com acento acha sem acento") << QString::fromUtf8("Conceição") << QStringList{"3", "6"};
        QTest::newRow("meio do nome") << QStringLiteral("silv") << QStringList{"2", "7"};
        QTest::newRow("duas letras") << QString::fromUtf8("ÃO") << QStringList{"2", "3", "4", "6"};
        QTest::newRow("porcento literal") << QStringLiteral("0%") << QStringList{"5"};
        QTest::newRow("nada") << QStringLiteral("xqzw") << QStringList{};
    }
    // Without and (PostgreSQL) with the index forced, the same rows; with three letters
    // or more the plan goes through the index, so it serves what ContemTexto writes.
    void buscaContemTexto()
    {
        QFETCH(QString, digitado);
        QFETCH(QStringList, codigos);
        QCOMPARE(busca(db, digitado), codigos);
        if (!postgres())
            return;
        // Only a bitmap scan of the trigram index is left to the planner (the b-tree of the
        // list's order is dropped inside a unit that is rolled back).
        QVERIFY(Executa(db, QStringLiteral("begin")));
        QVERIFY(Executa(db, QStringLiteral("drop index ix_clientes_clinomebusca")));
        QVERIFY(Executa(db, QStringLiteral("set local enable_seqscan = off")));
        QVERIFY(Executa(db, QStringLiteral("set local enable_indexscan = off")));
        const QStringList comIndice = busca(db, digitado);
        const QString plano = Linhas(db, QStringLiteral("explain select CliCodigo from Clientes where %1")
                                             .arg(condicao(db, digitado)))
                                  .join(QLatin1Char('\n'));
        QVERIFY(Executa(db, QStringLiteral("rollback")));
        QCOMPARE(comIndice, codigos);
        if (FormaBusca(digitado).size() >= 3)
            QVERIFY2(plano.contains(indice), qPrintable(plano));
    }

    // Run again on a database that already has everything: nothing changes, nothing fails.
    void passoDeNovo()
    {
        const QStringList antes = indicesClientes(db);
        QVERIFY(Executa(db, QStringLiteral("update ParametrosVestalia set UltimaAtualizacaoVestalia = '%1'")
                                .arg(DataHoraISO(dataDoPasso().addSecs(-60)))));
        MensageiroRoteiro mensagens;
        QVERIFY(AtualizaTabelasVestalia(db));
        QCOMPARE(mensagens.mensagens.size(), 0);
        QVERIFY(carimbo(db) >= dataDoPasso());
        QCOMPARE(indicesClientes(db), antes);
        QCOMPARE(Valor(db, QStringLiteral("select count(*) from LogErroSistema")), QStringLiteral("0"));
        QCOMPARE(busca(db, QStringLiteral("joao")), (QStringList{"2", "4"}));
    }

    // PostgreSQL where pg_trgm cannot be created (here a function of its own name is in
    // the way): the failure is logged, nothing is shown, the start-up goes on, the step
    // is stamped, and the searches still work without the index.
    void semExtensaoSegueSemIndice()
    {
        if (!postgres())
            QSKIP("PostgreSQL only");
        BancoTeste outro(QStringLiteral("semtrgm"));
        QVERIFY(outro.Valido());
        const QSqlDatabase d = outro.db;
        QVERIFY(Executa(d, QStringLiteral("create function similarity(text, text) returns real language sql "
                                          "immutable as 'select 0::real'")));
        MensageiroRoteiro mensagens;
        Sistema::FalhaAbertura = false;
        QVERIFY(PreparaBancoDeDados(d));
        QVERIFY(!Sistema::FalhaAbertura);
        QCOMPARE(mensagens.Quantos(Mensageiro::Tipo::Erro), 0);
        QVERIFY(carimbo(d) >= dataDoPasso());
        QCOMPARE(Valor(d, QStringLiteral("select count(*) from pg_extension where extname = 'pg_trgm'")), QStringLiteral("0"));
        QCOMPARE(indicesClientes(d).filter(indice).size(), 0);
        QCOMPARE(Linhas(d, QStringLiteral("select LESScript from LogErroSistema")),
                 QStringList{QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm")});
        QVERIFY(insereFixture(d));
        QCOMPARE(busca(d, QString::fromUtf8("conceição")), (QStringList{"3", "6"}));
    }
};

QTEST_GUILESS_MAIN(TstBuscaClientes)
#include "tst_buscaclientes.moc"
