// bench_busca: the contains-search of the patient and company lists on a large clinic.
//
// A database made by PreparaBancoDeDados receives 200,000 patients and 5,000 companies
// (GeradorClinica). Each search is the text the list screens run: Dialeto::ContemTexto
// on CliNome ("qv_busca(CliNome) LIKE '%...%'", case and accents ignored), ordered by
// CliNome, every matching row read. Beside it, the bare search the engine does by
// itself on a plain connection, without the program's layer: "upper(CliNome) LIKE" on
// SQLite, "CliNome ILIKE" on PostgreSQL. Figures are medians of several runs after one
// warm-up run.
//
// On PostgreSQL the searches run twice: without the trigram index, then after the
// edition step that creates it has run on the loaded table (its time is shown too).
//
// --btree-nome adds a run with a plain b-tree index on CliNome, which the schema does
// not have: it serves neither a contains-LIKE nor, on SQLite, the full lists (the
// planner walks it in name order and reads the rows one by one).
//
//   bench_busca --motor SQLite|PostgreSQL [--porta N] [--repeticoes N]
//               [--pacientes N] [--empresas N] [--btree-nome] [--mantem]
#include "AtualizaBandoDadosVestalia.h"
#include "Dialeto.h"
#include "GeradorClinica.h"
#include "Mensagens.h"
#include "MotorAtualizacao.h"
#include "PreparaBanco.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cstdio>

namespace {

const char *const IndiceBusca = "ix_clientes_clinome_busca";

class Calado : public Mensageiro
{
public:
    bool Mostra(Tipo, const QString &, const QString &) override { return false; }
};

[[noreturn]] void aborta(const QString &oque, const QString &porque)
{
    std::fprintf(stderr, "bench_busca: %s: %s\n", qPrintable(oque), qPrintable(porque));
    std::exit(2);
}

// One throw-away database and the two connections the measures use.
struct Banco
{
    bool sqlite = true;
    int porta = 0;
    QTemporaryDir pasta;
    QString nome;
    QSqlDatabase db;      // the program's connection (PreparaConexao: qv_busca and the rest)
    QSqlDatabase puro;    // a plain connection: the engine's own functions only

    QSqlDatabase conecta(const QString &conexao, const QString &banco)
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), conexao);
        c.setDatabaseName(banco);
        if (sqlite) {
            c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else {
            c.setHostName(QStringLiteral("127.0.0.1"));
            c.setPort(porta);
            c.setUserName(QStringLiteral("postgres"));
        }
        if (!c.open())
            aborta(QStringLiteral("open ") + banco, c.lastError().text());
        return c;
    }

    void cria()
    {
        if (sqlite) {
            nome = pasta.filePath(QStringLiteral("busca.db"));
        } else {
            nome = QStringLiteral("qvx_busca_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            QSqlDatabase adm = conecta(QStringLiteral("adm"), QStringLiteral("postgres"));
            if (!QSqlQuery(adm).exec(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(nome)))
                aborta(QStringLiteral("create database"), adm.lastError().text());
        }
        db = conecta(QStringLiteral("programa"), nome);
        if (!Dialeto::Para(db).PreparaConexao(db))
            aborta(QStringLiteral("PreparaConexao"), db.lastError().text());
        puro = conecta(QStringLiteral("puro"), nome);
    }

    void remove()
    {
        db.close();
        puro.close();
        db = puro = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("programa"));
        QSqlDatabase::removeDatabase(QStringLiteral("puro"));
        if (!sqlite) {
            QSqlDatabase adm = QSqlDatabase::database(QStringLiteral("adm"));
            QSqlQuery(adm).exec(QStringLiteral("drop database if exists %1").arg(nome));
            adm.close();
        }
    }
};

void executa(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        aborta(sql, q.lastError().text());
}

struct Caso
{
    const char *busca;
    const char *pfpj;     // "F" patients, "J" companies
    QString texto;        // typed; empty = "Todos"
    int limite = 0;       // 0: every matching row, as the list screens read them
};

struct Linha
{
    QString busca, texto, plano;
    int linhas = 0, linhasDireto = 0;
    qint64 nossa = 0, direto = 0;   // microseconds
};

qint64 mediana(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Runs a query and reads every row, as a list does. Microseconds; rows in *linhas.
qint64 mede(const QSqlDatabase &db, const QString &sql, int *linhas)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QElapsedTimer t;
    t.start();
    if (!q.exec(sql))
        aborta(sql, q.lastError().text());
    int n = 0;
    while (q.next()) {
        q.value(0);
        q.value(1);
        q.value(2);
        ++n;
    }
    const qint64 us = t.nsecsElapsed() / 1000;
    *linhas = n;
    return us;
}

QString sqlBusca(const Caso &c, const QString &condicao)
{
    const QString documento = QLatin1String(c.pfpj) == QLatin1String("F") ? QStringLiteral("ClieCPF") : QStringLiteral("CliCNPJ");
    QString sql = QStringLiteral("select CliCodigo, CliNome, %1 from Clientes where CliPFPJ = '%2' and (%3) order by CliNome")
                      .arg(documento, QLatin1String(c.pfpj), condicao);
    if (c.limite > 0)
        sql += QStringLiteral(" limit %1").arg(c.limite);
    return sql;
}

QString plano(const QSqlDatabase &db, bool sqlite, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec((sqlite ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) + sql))
        return QStringLiteral("?");
    QString texto;
    while (q.next())
        texto += q.value(sqlite ? 3 : 0).toString() + QLatin1Char('\n');
    if (texto.contains(QLatin1String(IndiceBusca), Qt::CaseInsensitive))
        return QStringLiteral("trigramas");
    if (texto.contains(QLatin1String("USING INDEX")) || texto.contains(QLatin1String("Index Scan")))
        return QStringLiteral("b-tree");
    return QStringLiteral("leitura");
}

QList<Linha> medeCasos(Banco &b, const QList<Caso> &casos, int repeticoes)
{
    const Dialeto &d = Dialeto::Para(b.db);
    QList<Linha> r;
    for (const Caso &c : casos) {
        Linha l;
        l.busca = QString::fromUtf8(c.busca) + (c.limite ? QStringLiteral(", primeiras %1").arg(c.limite) : QString());
        l.texto = c.texto.isEmpty() ? QStringLiteral("(Todos)") : QLatin1Char('"') + c.texto + QLatin1Char('"');
        QString nossa, direta;
        if (c.texto.isEmpty()) {
            nossa = direta = sqlBusca(c, QStringLiteral("CliCodigo > 0"));
        } else {
            nossa = sqlBusca(c, d.ContemTexto(QStringLiteral("CliNome"), c.texto));
            direta = b.sqlite ? sqlBusca(c, QStringLiteral("upper(CliNome) LIKE %1").arg(TextoSQL(QLatin1Char('%') + c.texto.toUpper() + QLatin1Char('%'))))
                              : sqlBusca(c, QStringLiteral("CliNome ILIKE %1").arg(TextoSQL(QLatin1Char('%') + c.texto + QLatin1Char('%'))));
        }
        QList<qint64> tn, td;
        for (int i = 0; i <= repeticoes; ++i) {
            const qint64 a = mede(b.db, nossa, &l.linhas);
            const qint64 z = mede(b.puro, direta, &l.linhasDireto);
            if (i > 0) {   // the first run warms the caches
                tn << a;
                td << z;
            }
        }
        l.plano = plano(b.db, b.sqlite, nossa);   // after the runs: the connection has seen the last schema change
        l.nossa = mediana(tn);
        l.direto = mediana(td);
        r << l;
    }
    return r;
}

QString ms(qint64 us) { return QString::number(us / 1000.0, 'f', 1) + QStringLiteral(" ms"); }

void imprime(const QString &titulo, const QList<Linha> &linhas, const char *nomeDireto)
{
    std::printf("\n  %s\n", qPrintable(titulo));
    std::printf("  %-34s %-12s %15s %11s %11s %7s  %s\n", "busca", "texto", "linhas nossa/dir", "qv_busca", nomeDireto,
                "razão", "plano");
    for (const Linha &l : linhas)
        std::printf("  %-34s %-12s %15s %11s %11s %6.2fx  %s\n", qPrintable(l.busca), qPrintable(l.texto),
                    qPrintable(QStringLiteral("%1/%2").arg(l.linhas).arg(l.linhasDireto)), qPrintable(ms(l.nossa)),
                    qPrintable(ms(l.direto)), double(l.nossa) / double(qMax<qint64>(l.direto, 1)), qPrintable(l.plano));
}

bool indiceExiste(const Banco &b)
{
    QSqlQuery q(b.puro);
    return q.exec(QStringLiteral("select count(*) from pg_indexes where indexname = '%1'").arg(QLatin1String(IndiceBusca)))
           && q.next() && q.value(0).toInt() > 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("motor"), QStringLiteral("SQLite or PostgreSQL"), QStringLiteral("motor"), QStringLiteral("SQLite")});
    p.addOption({QStringLiteral("porta"), QStringLiteral("port of the PostgreSQL server on 127.0.0.1"), QStringLiteral("porta"), QStringLiteral("5432")});
    p.addOption({QStringLiteral("repeticoes"), QStringLiteral("runs of each measure (median shown)"), QStringLiteral("n"), QStringLiteral("5")});
    p.addOption({QStringLiteral("pacientes"), QStringLiteral("patients generated"), QStringLiteral("n"), QStringLiteral("200000")});
    p.addOption({QStringLiteral("empresas"), QStringLiteral("companies generated"), QStringLiteral("n"), QStringLiteral("5000")});
    p.addOption({QStringLiteral("btree-nome"), QStringLiteral("also measures with a plain b-tree index on CliNome "
                                                                "(an experiment: the schema has none)")});
    p.addOption({QStringLiteral("mantem"), QStringLiteral("keeps the database at the end and prints its name")});
    p.process(app);

    Banco b;
    b.sqlite = p.value(QStringLiteral("motor")).compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) != 0;
    b.porta = p.value(QStringLiteral("porta")).toInt();
    const int repeticoes = qMax(1, p.value(QStringLiteral("repeticoes")).toInt());
    OpcoesGerador opcoes;
    opcoes.pacientes = qMax(0, p.value(QStringLiteral("pacientes")).toInt());
    opcoes.empresas = qMax(0, p.value(QStringLiteral("empresas")).toInt());
    Calado calado;
    InstalaMensageiro(&calado);

    // The check digits of two published examples.
    if (CpfComDigitos(QStringLiteral("529982247")) != QLatin1String("52998224725")
        || CnpjComDigitos(QStringLiteral("112223330001")) != QLatin1String("11222333000181"))
        aborta(QStringLiteral("GeradorClinica"), QStringLiteral("wrong check digits"));

    b.cria();
    if (!PreparaBancoDeDados(b.db))
        aborta(QStringLiteral("PreparaBancoDeDados"), QStringLiteral("the preparation of a new database failed"));
    // The rows go in without the index; the edition step builds it on them below.
    if (!b.sqlite)
        executa(b.puro, QStringLiteral("drop index if exists %1").arg(QLatin1String(IndiceBusca)));

    QElapsedTimer t;
    t.start();
    QString erro;
    if (!GeraClinica(b.db, opcoes, &erro))
        aborta(QStringLiteral("GeraClinica"), erro);
    const qint64 geracao = t.nsecsElapsed() / 1000;
    if (!b.sqlite)
        executa(b.puro, QStringLiteral("analyze Clientes"));

    const QList<Caso> casos{
        {"sobrenome comum", "F", QStringLiteral("silva")},
        {"sobrenome comum", "F", QStringLiteral("silva"), 200},
        {"nome raro", "F", QStringLiteral("ubirajara")},
        {"acentuado, digitado sem acento", "F", QStringLiteral("conceicao")},
        {"acentuado, digitado sem acento", "F", QStringLiteral("joao")},
        {"duas letras", "F", QStringLiteral("ma")},
        {"nada encontrado", "F", QStringLiteral("xqzw")},
        {"empresa", "J", QStringLiteral("transportes")},
        {"Todos", "F", QString(), 200},
        {"Todos", "F", QString()},
    };

    const char *direto = b.sqlite ? "upper LIKE" : "ILIKE";
    std::printf("%s: %d pacientes e %d empresas em Clientes, gerados em %s; mediana de %d execuções\n",
                b.sqlite ? "SQLite" : "PostgreSQL", opcoes.pacientes, opcoes.empresas, qPrintable(ms(geracao)), repeticoes);
    std::printf("  qv_busca: a busca das telas (ContemTexto: sem caixa nem acentos), ordenada por CliNome, lida inteira\n"
                "  %s: a mesma busca feita pelo próprio banco numa conexão sem a camada do programa\n"
                "  razão: qv_busca / %s; linhas: achadas por qv_busca / pela busca direta (que não ignora acentos)\n"
                "  plano: trigramas (índice de busca), b-tree (outro índice), leitura (a tabela inteira)\n",
                direto, direto);

    const QList<Linha> antes = medeCasos(b, casos, repeticoes);
    imprime(b.sqlite ? QStringLiteral("SQLite (o passo de edição nada cria aqui)")
                     : QStringLiteral("PostgreSQL, sem o índice de trigramas"),
            antes, direto);

    if (!b.sqlite) {
        // The edition step, run as the start-up runs it on a database stamped just before it.
        QDateTime anterior;
        for (const Passo &passo : PassosEdicao())
            for (const Operacao &o : passo.operacoes)
                if (o.descricao.contains(QLatin1String("Clientes.CliNome")))
                    anterior = LeDataPasso(passo.data).addSecs(-60);
        if (!anterior.isValid())
            aborta(QStringLiteral("edition chain"), QStringLiteral("no step creates the search index"));
        executa(b.db, QStringLiteral("update ParametrosVestalia set UltimaAtualizacaoVestalia = '%1'").arg(DataHoraISO(anterior)));
        t.restart();
        if (!AtualizaTabelasVestalia(b.db))
            aborta(QStringLiteral("AtualizaTabelasVestalia"), QStringLiteral("the edition chain failed"));
        const qint64 passo = t.nsecsElapsed() / 1000;
        if (!indiceExiste(b))
            aborta(QStringLiteral("edition step"), QStringLiteral("no trigram index after the step"));
        const QList<Linha> depois = medeCasos(b, casos, repeticoes);
        imprime(QStringLiteral("PostgreSQL, com o índice de trigramas (passo de edição: %1 sobre a tabela carregada)").arg(ms(passo)),
                depois, direto);
    }
    if (p.isSet(QStringLiteral("btree-nome"))) {
        executa(b.puro, QStringLiteral("create index bench_clientes_clinome on Clientes (CliNome)"));
        if (!b.sqlite)   // as autovacuum would; the program never analyses a SQLite file
            executa(b.puro, QStringLiteral("analyze Clientes"));
        imprime(QStringLiteral("%1, mais um índice b-tree em CliNome (experimento, fora do esquema)")
                    .arg(b.sqlite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL")),
                medeCasos(b, casos, repeticoes), direto);
        executa(b.puro, QStringLiteral("drop index bench_clientes_clinome"));
    }
    if (p.isSet(QStringLiteral("mantem"))) {
        b.pasta.setAutoRemove(false);
        std::printf("\nbanco mantido: %s\n", qPrintable(b.nome));
        return 0;
    }
    b.remove();
    return 0;
}
