#include "AtualizaBandoDadosVestalia.h"
#include "ClientesTeste.h"
#include "ConjuntoRegistros.h"
#include "DefinicaoCadastro.h"
#include "Dialeto.h"
#include "FormasBusca.h"
#include "FormasBuscaEsquema.h"
#include "ModeloRegistros.h"
#include "MotorAtualizacao.h"
#include "OperacoesPasso.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include <QSqlQuery>
#include <QTest>

// The stored search forms of the names and the lists read by pages, on both engines:
// the program's folding and the database's agree letter by letter; a search through the
// stored form finds the same rows as the folding function did; a name changed by a
// screen's save, by a plain statement of another connection (the support console, the
// sqlite3 tool) and by a migration step is found by its new name at once; the pages of a
// list give every row once, in order, in both directions and from a row in the middle.
namespace {

bool Executa(const QSqlDatabase &db, const QString &sql) { return QSqlQuery(db).exec(sql); }

QStringList Linhas(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    QStringList r;
    if (!q.exec(sql))
        return {QStringLiteral("falhou: ") + sql};
    while (q.next())
        r << q.value(0).toString();
    return r;
}

QString Valor(const QSqlDatabase &db, const QString &sql) { return Linhas(db, sql).value(0); }

} // namespace

class TstBuscaNomes : public QObject
{
    Q_OBJECT

    ClientesTeste t;
    QSqlDatabase db() const { return t.db(); }

    static PesquisaLista::Definicao pacientes()
    {
        PesquisaLista::Definicao d;
        d.tabela = QStringLiteral("Clientes");
        d.chave = QStringLiteral("CliCodigo");
        d.colunas = {{QStringLiteral("CliCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
                     {QStringLiteral("CliNome"), QStringLiteral("Nome"), TipoDado::Texto}};
        d.restricao = QStringLiteral("CliPFPJ = 'F'");
        d.colunaBusca = QStringLiteral("CliNome");
        return d;
    }

    // The codes of the rows a list shows, in its order, every page read.
    static QStringList codigos(ConjuntoRegistros &l)
    {
        l.CarregaTudo();
        QStringList r;
        for (int i = 0; i < l.Quantidade(); ++i) {
            l.VaiPara(i);
            r << l.Valor(QStringLiteral("CliCodigo")).toString();
        }
        return r;
    }
    QStringList busca(const QString &digitado)
    {
        ConjuntoRegistros l(db());
        PesquisaLista p(&l, pacientes());
        if (!p.Busca(digitado))
            return {QStringLiteral("falhou")};
        QStringList r = codigos(l);
        std::sort(r.begin(), r.end(), [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        return r;
    }
    // What the folding function (the search before the stored forms) finds.
    QStringList buscaAntiga(const QString &digitado)
    {
        return Linhas(db(), QStringLiteral("select CliCodigo from Clientes where CliPFPJ = 'F' and CliCodigo < 100 and (%1) "
                                           "order by CliCodigo")
                                .arg(Dialeto::Para(db()).ContemTexto(QStringLiteral("CliNome"), digitado)));
    }
    // A plain connection: on SQLite without any function of the program.
    QSqlDatabase cru()
    {
        if (BancoTeste::MotorEmTeste() == Motor::PostgreSQL)
            return t.banco->SegundaConexao(QStringLiteral("console"));
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sqlite3"));
        d.setDatabaseName(t.banco->NomeBanco());
        d.open();
        return d;
    }

    static void fecha(QSqlDatabase &d)
    {
        const QString nome = d.connectionName();
        d.close();
        d = QSqlDatabase();
        QSqlDatabase::removeDatabase(nome);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(t.prepara());
        QVERIFY(Executa(db(), QString::fromUtf8(
            "insert into Clientes (CliCodigo, CliPFPJ, CliNome) values "
            "(1, 'F', 'JOÃO DA SILVA'), (2, 'F', 'MARIA DA CONCEIÇÃO SOUZA'), (3, 'F', 'JOAO PEDRO ALVES'), "
            "(4, 'F', 'ANA 100% SAÚDE'), (5, 'F', 'SEBASTIÃO CONCEICAO'), (6, 'F', 'ANTÔNIO SILVEIRA'), "
            "(7, 'F', 'JOSÉ_CARLOS'), (8, 'F', 'D''ÁVILA SANTOS'), (9, 'F', 'É'), (10, 'F', 'LI'), "
            "(11, 'F', 'O\"BRIEN'), (12, 'F', 'ângela 50_50'), (13, 'F', null), (14, 'J', 'JOÃO TRANSPORTES')")));
    }

    // Every letter of the folding table, and letters and signs outside it, fold alike in
    // the program, in the stored form written by the database (also from a connection
    // without the program's functions) and in the SQL expression of the engine.
    void dobraIgualNosDoisLados()
    {
        const QString letras = FormaBuscaLetras() + FormaBuscaDobradas()
                               + QString::fromUtf8("ßŸĀāŁłЖж€ %_'\\\"0123456789.-/()");
        const QString nome = FormaBuscaLetras() + QString::fromUtf8("ßŸ€%_'");
        QSqlDatabase console = cru();
        QVERIFY(console.isOpen());
        const Motor motor = Dialeto::Para(db()).MotorBanco();
        for (const QChar c : std::as_const(letras)) {
            const QString esperado = FormaBusca(QString(c));
            QString programa = c, puro = c;
            for (int e = 0; e < EtapasFormaBusca(motor); ++e) {
                const QString sql = QStringLiteral("select %1");
                programa = Valor(db(), sql.arg(SqlEtapaFormaBusca(motor, e, TextoSQL(programa))));
                QSqlQuery q(console);
                QVERIFY(q.exec(sql.arg(SqlEtapaFormaBusca(motor, e, TextoSQL(puro)))) && q.next());
                puro = q.value(0).toString();
            }
            QCOMPARE(programa, esperado);
            QCOMPARE(puro, esperado);
        }
        QCOMPARE(FormaBusca(QString::fromUtf8("Conceição Ângela")), QStringLiteral("CONCEICAO ANGELA"));
        // the whole table written as one name: by the program's connection and by the plain one
        QVERIFY(ExecutaSqlValores(QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (900, 'X', ?)"),
                                  {nome}, db()));
        QSqlQuery q(console);
        QVERIFY(q.prepare(QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (901, 'X', ?)")));
        q.addBindValue(nome);
        QVERIFY(q.exec());
        q.finish();
        fecha(console);
        QCOMPARE(Linhas(db(), QStringLiteral("select CliNomeBusca from Clientes where CliCodigo in (900, 901) order by CliCodigo")),
                 (QStringList{FormaBusca(nome), FormaBusca(nome)}));
        QCOMPARE(Valor(db(), QStringLiteral("select CliNomeBusca from Clientes where CliCodigo = 13")), QString());
        QVERIFY(Executa(db(), QStringLiteral("delete from Clientes where CliCodigo in (900, 901)")));
    }

    void buscaPelaForma_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("sem acento acha acentuados") << "joao" << QStringList{"1", "3"};
        QTest::newRow("com acento acha sem acento") << QString::fromUtf8("Conceição") << QStringList{"2", "5"};
        QTest::newRow("meio do nome") << "silv" << QStringList{"1", "6"};
        QTest::newRow("duas letras") << QString::fromUtf8("ão") << QStringList{"1", "2", "3", "5"};
        QTest::newRow("uma letra acentuada") << QString::fromUtf8("é")
                                             << QStringList{"2", "3", "4", "5", "6", "7", "9", "11", "12"};
        QTest::newRow("nome de duas letras") << "li" << QStringList{"10"};
        QTest::newRow("porcento") << "%" << QStringList{"4"};
        QTest::newRow("porcento no texto") << "0% s" << QStringList{"4"};
        QTest::newRow("sublinhado") << "_" << QStringList{"7", "12"};
        QTest::newRow("sublinhado no texto") << "0_5" << QStringList{"12"};
        QTest::newRow("apóstrofo") << "'" << QStringList{"8"};
        QTest::newRow("apóstrofo no texto") << QString::fromUtf8("d'áv") << QStringList{"8"};
        QTest::newRow("aspas") << "o\"b" << QStringList{"11"};
        QTest::newRow("minúsculas guardadas") << QString::fromUtf8("ÂNGELA") << QStringList{"12"};
        QTest::newRow("nada") << "xqzw" << QStringList{};
    }
    // The list's search through the stored form: the expected rows, and the rows the
    // folding function found before.
    void buscaPelaForma()
    {
        QFETCH(QString, digitado);
        QFETCH(QStringList, esperados);
        QCOMPARE(busca(digitado), esperados);
        QCOMPARE(buscaAntiga(digitado), esperados);
    }

    // A name changed by the save of the editing pattern, by a plain statement of another
    // connection and by a migration step: found at once by its new name, no longer by the old.
    void nomeMudadoAchadoNaHora()
    {
        DefinicaoCadastro d;
        d.tela = QStringLiteral("Pacientes de teste");
        d.tabela = QStringLiteral("Clientes");
        d.chave = QStringLiteral("CliCodigo");
        d.restricao = QStringLiteral("CliPFPJ = 'F'");
        d.lista = pacientes().colunas;
        d.colunaBusca = QStringLiteral("CliNome");
        d.campos = {CampoCadastro::Codigo(QStringLiteral("CliCodigo"), QStringLiteral("Código")),
                    CampoCadastro::Texto(QStringLiteral("CliNome"), QStringLiteral("Nome"), 100)};
        {
            RegistroEditavel r(d, db());
            QVERIFY(r.Pesquisa()->Busca(QStringLiteral("pedro")));
            QCOMPARE(r.Lista()->Valor(QStringLiteral("CliCodigo")).toInt(), 3);
            QVERIFY(r.CarregaEscolhido());
            QVERIFY(r.Alterar());
            QVERIFY(r.DefineValor(QStringLiteral("CliNome"), QString::fromUtf8("JOAQUIM BRÁS")));
            QVERIFY(r.Gravar());
        }
        QCOMPARE(busca(QStringLiteral("bras")), QStringList{"3"});
        QCOMPARE(busca(QStringLiteral("pedro")), QStringList{});

        {
            QSqlDatabase console = cru();
            const bool ok = QSqlQuery(console).exec(QString::fromUtf8("update Clientes set CliNome = 'ZÉLIA NOVAIS' where CliCodigo = 6"));
            fecha(console);
            QVERIFY(ok);
        }
        QCOMPARE(busca(QStringLiteral("zelia")), QStringList{"6"});
        QCOMPARE(busca(QStringLiteral("silveira")), QStringList{});

        QVERIFY(CriaTabelaDefinida(QStringLiteral("ParametrosVestalia"), db()));
        QVERIFY(Executa(db(), QStringLiteral("insert into ParametrosVestalia (UltimaVersaoVestalia, UltimaAtualizacaoVestalia) "
                                             "values ('1', '2026-12-16 10:00:00')")));
        const QList<Passo> passos{{QStringLiteral("16/12/2026 11:00"), true,
                                   {OpSql(QString::fromUtf8("update Clientes set CliNome = 'ÚRSULA MIGRADA' where CliCodigo = 5"))}}};
        QVERIFY(AtualizaTabelasVestalia(db(), passos));
        QCOMPARE(busca(QStringLiteral("ursula")), QStringList{"5"});
        QCOMPARE(busca(QStringLiteral("sebastiao")), QStringList{});
        QCOMPARE(t.msg->mensagens.size(), 0);
    }

    // 17,000 patients, more than the pages a list keeps: every row once, in the order of
    // the stored form and the code, both ways; from a row in the middle (a saved record)
    // back to the first and on to the last; a write reads no open list to its end; typing
    // with "Todos" checked goes to the first name that starts with the text.
    void paginasSemRepetir()
    {
        QVERIFY(Executa(db(), QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < 17000) "
            "insert into Clientes (CliCodigo, CliPFPJ, CliNome) "
            "select 1000 + i, 'F', substr('ÁAÉEÍ', (i % 5) + 1, 1) || 'X ' || cast((i * 7919) % 1009 as varchar(10)) from n")));
        const QStringList ordem = Linhas(db(), QStringLiteral("select CliCodigo from Clientes where CliPFPJ = 'F' "
                                                              "order by CliNomeBusca, CliCodigo"));
        QVERIFY(ordem.size() > 17000);
        QStringList inversa = ordem;
        std::reverse(inversa.begin(), inversa.end());

        ConjuntoRegistros l(db());
        PesquisaLista p(&l, pacientes());
        QVERIFY(p.DefineTodos(true));
        QVERIFY(l.Paginado());
        QCOMPARE(l.Quantidade(), ModeloRegistros::TamanhoLote);
        ModeloRegistros::ConcluiLeituras(db());   // as a save does first
        QCOMPARE(l.Quantidade(), ModeloRegistros::TamanhoLote);
        QCOMPARE(codigos(l), ordem);
        // the rows dropped from memory are read again when shown
        QCOMPARE(l.Fonte()->Valor(0, l.Fonte()->Coluna(QStringLiteral("CliCodigo"))).toString(), ordem.first());

        QVERIFY(p.ClicaTitulo(QStringLiteral("CliNome")));
        QVERIFY(p.Descendente());
        QCOMPARE(codigos(l), inversa);
        QVERIFY(p.ClicaTitulo(QStringLiteral("CliNome")));

        // a record saved far into the list: the cursor on it, the rows around it read
        const QString meio = ordem.at(12345);
        QVERIFY(p.DefineTodos(true));
        QVERIFY(p.IncluiCodigo(meio.toLongLong()));
        QCOMPARE(l.Valor(QStringLiteral("CliCodigo")).toString(), meio);
        QVERIFY(l.Quantidade() <= 2 * ModeloRegistros::TamanhoLote);
        QCOMPARE(codigos(l), ordem);

        // typing with "Todos": the first name that starts with the text, far down the list
        QVERIFY(p.DefineTodos(true));
        QVERIFY(p.Busca(QStringLiteral("ix 5")));
        QVERIFY(l.Valor(QStringLiteral("CliNome")).toString().startsWith(QString::fromUtf8("ÍX 5")));
        const int linha = l.Linha();
        QCOMPARE(l.Valor(QStringLiteral("CliCodigo")).toString(),
                 Valor(db(), QStringLiteral("select CliCodigo from Clientes where CliPFPJ = 'F' and CliNomeBusca >= 'IX 5' "
                                            "order by CliNomeBusca, CliCodigo limit 1")));
        l.Anterior();
        QCOMPARE(l.Linha(), linha - 1);
        QVERIFY(!FormaBusca(l.Valor(QStringLiteral("CliNome")).toString()).startsWith(QStringLiteral("IX 5")));

        // a text found thousands of times and one found a few times: the same rows as a
        // plain comparison of the stored forms (SQLite looks for the common one along the
        // ordered index, for the rare one through the trigram table)
        for (const char *texto : {"ax ", "x 100"}) {
            const QString dobrado = FormaBusca(QString::fromUtf8(texto));
            const QStringList esperado = Linhas(db(), QStringLiteral("select CliCodigo from Clientes where CliPFPJ = 'F' "
                                                                     "and CliNomeBusca like '%%1%' order by CliCodigo").arg(dobrado));
            QVERIFY(!esperado.isEmpty());
            QCOMPARE(busca(QString::fromUtf8(texto)), esperado);
            if (BancoTeste::MotorEmTeste() == Motor::SQLite) {
                ConjuntoRegistros l2(db());
                PesquisaLista p2(&l2, pacientes());
                QVERIFY(p2.Busca(QString::fromUtf8(texto)));
                QCOMPARE(p2.SqlAtual().contains(QLatin1String(" match ")), esperado.size() < 2000);
            }
        }
        QVERIFY(Executa(db(), QStringLiteral("delete from Clientes where CliCodigo > 1000")));
    }

    // An ordered index made before it carried the lists' restriction column is made again
    // with it on PostgreSQL; run again, the step changes nothing. SQLite keeps its index.
    void indiceDeOrdemRefeito()
    {
        const bool pg = BancoTeste::MotorEmTeste() == Motor::PostgreSQL;
        const QString definicao = QStringLiteral("select indexdef from pg_indexes where indexname = 'ix_clientes_clinomebusca'");
        const QString existe = Dialeto::Para(db()).SqlExisteIndice(QStringLiteral("Clientes"), QStringLiteral("IX_Clientes_CliNomeBusca"));
        if (pg) {
            QVERIFY(Executa(db(), QStringLiteral("drop index IX_Clientes_CliNomeBusca")));
            QVERIFY(Executa(db(), QStringLiteral("create index IX_Clientes_CliNomeBusca on Clientes (CliNomeBusca, CliCodigo)")));
            QVERIFY(!Valor(db(), definicao).contains(QLatin1String("INCLUDE")));
        }
        for (int vez = 0; vez < 2; ++vez) {
            QVERIFY(AtualizaIndicesOrdemBusca(db(), QStringLiteral("Clientes")));
            QCOMPARE(Valor(db(), existe), QStringLiteral("1"));
            if (pg)
                QVERIFY(Valor(db(), definicao).endsWith(QLatin1String("(clinomebusca, clicodigo) INCLUDE (clipfpj)")));
        }
        QCOMPARE(busca(QStringLiteral("bras")), QStringList{"3"});
    }
};

QTEST_MAIN(TstBuscaNomes)
#include "tst_busca_nomes.moc"
