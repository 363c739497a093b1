// bench_busca: the list search of the patient and company lists on a large clinic.
//
// A database made by PreparaBancoDeDados receives the patients and companies of
// GeradorClinica (default 200,000 and 5,000; --pacientes 1000000 --empresas 20000 for
// the large clinic). Each query class is run as the list screens run it: a
// PesquisaLista over a ConjuntoRegistros on the program's connection, timed until its
// first page is in memory (and, for "inteira", until every page is). Beside it, the exact
// SQL the list sent for that page (with the counting statement that chose the plan, when
// one ran), run bare on a plain connection of the engine (no function of the program),
// read to its end, every column; for "inteira" also the statement that read the rest
// after the first page. The plan is the engine's plan of the last of them. Then the
// resident memory of the program idle, after "Todos" was scrolled to its end and after a
// save made with "Todos" open, and the time of that save beside the same save made
// with a list of one row. Figures are medians of several runs after one warm-up run.
//
// --banco NAME keeps the database (a file for SQLite, a database of the server for
// PostgreSQL) and, when it already exists, uses it as it is (no generation): generate
// once, measure many times.
//
//   bench_busca --motor SQLite|PostgreSQL [--porta N] [--repeticoes N]
//               [--pacientes N] [--empresas N] [--banco NAME]
#include "ApoioBench.h"
#include "ConjuntoRegistros.h"
#include "DefinicaoCadastro.h"
#include "FormasBuscaEsquema.h"
#include "Dialeto.h"
#include "GeradorClinica.h"
#include "Mensagens.h"
#include "ModeloRegistros.h"
#include "PesquisaLista.h"
#include "PreparaBanco.h"
#include "RegistroEditavel.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct Banco
{
    bool sqlite = true;
    int porta = 0;
    QTemporaryDir pasta;
    QString nome;
    bool mantem = false;
    bool existia = false;
    QSqlDatabase db;      // the program's connection (PreparaConexao)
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

    void cria(const QString &pedido)
    {
        mantem = !pedido.isEmpty();
        if (sqlite) {
            nome = mantem ? QFileInfo(pedido).absoluteFilePath() : pasta.filePath(QStringLiteral("busca.db"));
            existia = mantem && QFileInfo::exists(nome);
        } else {
            nome = mantem ? pedido : QStringLiteral("qvx_busca_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
            QSqlDatabase adm = conecta(QStringLiteral("adm"), QStringLiteral("postgres"));
            QSqlQuery q(adm);
            existia = q.exec(QStringLiteral("select count(*) from pg_database where datname = %1").arg(TextoSQL(nome)))
                      && q.next() && q.value(0).toInt() > 0;
            if (!existia && !q.exec(QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(nome)))
                aborta(QStringLiteral("create database"), q.lastError().text());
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
        if (!sqlite && !mantem) {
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

// The list of the patients ("F") or companies ("J") screen: code, name, tax number.
PesquisaLista::Definicao lista(const QString &pfpj)
{
    PesquisaLista::Definicao d;
    d.tabela = QStringLiteral("Clientes");
    d.chave = QStringLiteral("CliCodigo");
    d.colunas = {{QStringLiteral("CliCodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
                 {QStringLiteral("CliNome"), QStringLiteral("Nome"), TipoDado::Texto},
                 {pfpj == QLatin1String("F") ? QStringLiteral("ClieCPF") : QStringLiteral("CliCNPJ"),
                  QStringLiteral("Documento"), TipoDado::Texto}};
    d.restricao = QStringLiteral("CliPFPJ = '%1'").arg(pfpj);
    d.colunaBusca = QStringLiteral("CliNome");
    return d;
}

struct Caso
{
    const char *classe;
    const char *pfpj;
    QString texto;        // empty: "Todos"
    bool inteira = false; // every page read
};

struct Linha
{
    QString classe, texto, plano;
    int linhas = 0, linhasPuro = 0;
    qint64 programa = 0, puro = 0;   // microseconds
};

qint64 medeSql(const QSqlDatabase &db, const QString &sql, int *linhas)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QElapsedTimer t;
    t.start();
    if (!q.exec(sql))
        aborta(sql, q.lastError().text());
    // every column of every row, as the list reads them
    int n = 0;
    const int colunas = q.record().count();
    while (q.next()) {
        for (int c = 0; c < colunas; ++c)
            q.value(c);
        ++n;
    }
    *linhas = n;
    return t.nsecsElapsed() / 1000;
}

QString plano(const Banco &b, const QString &sql)
{
    QSqlQuery q(b.puro);
    if (!q.exec((b.sqlite ? QStringLiteral("explain query plan ") : QStringLiteral("explain ")) + sql))
        return QStringLiteral("?");
    QStringList partes;
    while (q.next()) {
        QString l = q.value(b.sqlite ? 3 : 0).toString().trimmed();
        if (!b.sqlite) {
            if (!l.contains(QLatin1String("Scan")) && !l.contains(QLatin1String("Sort")) && !l.contains(QLatin1String("Limit")))
                continue;
            l = l.section(QLatin1String("  (cost"), 0, 0).remove(QLatin1String("->")).trimmed();
        }
        partes << l;
    }
    return partes.join(QStringLiteral(" | "));
}

QList<Linha> medeCasos(Banco &b, const QList<Caso> &casos, int repeticoes)
{
    QList<Linha> r;
    for (const Caso &c : casos) {
        Linha l;
        l.classe = QString::fromUtf8(c.classe);
        l.texto = c.texto.isEmpty() ? QStringLiteral("(Todos)") : QLatin1Char('"') + c.texto + QLatin1Char('"');
        QList<qint64> tp, tb;
        QString sql, sondagem;
        for (int i = 0; i <= repeticoes; ++i) {
            ConjuntoRegistros conjunto(b.db);
            PesquisaLista p(&conjunto, lista(QLatin1String(c.pfpj)));
            QElapsedTimer t;
            t.start();
            const bool ok = c.texto.isEmpty() ? p.DefineTodos(true) : p.Busca(c.texto);
            if (!ok)
                aborta(l.classe, QStringLiteral("the list failed"));
            const QString primeira = conjunto.Fonte()->UltimaPagina();
            if (c.inteira)
                conjunto.CarregaTudo();
            const qint64 a = t.nsecsElapsed() / 1000;
            l.linhas = conjunto.Quantidade();
            // every statement the list sent: the counting that chose the plan (when one
            // ran), the first page and, to read the rest, the statement after its last row
            sondagem = p.SqlSondagem();
            sql = conjunto.Fonte()->UltimaPagina();
            int contadas = 0, naPrimeira = 0;
            qint64 z = sondagem.isEmpty() ? 0 : medeSql(b.puro, sondagem, &contadas);
            if (sql != primeira)
                z += medeSql(b.puro, primeira, &naPrimeira);
            z += medeSql(b.puro, sql, &l.linhasPuro);
            l.linhasPuro += naPrimeira;
            if (i > 0) {   // the first run warms the caches
                tp << a;
                tb << z;
            }
        }
        l.plano = (sondagem.isEmpty() ? QString() : QStringLiteral("contagem + ")) + plano(b, sql);
        l.programa = mediana(tp);
        l.puro = mediana(tb);
        r << l;
    }
    return r;
}


// A patient's name saved through the editing pattern (the screens' save) while the
// list shows 'texto' (empty: "Todos"); microseconds from "Alterar" to the end of "Gravar".
qint64 medeGravacao(const QSqlDatabase &db, const QString &texto, int vez)
{
    DefinicaoCadastro d;
    d.tela = QStringLiteral("Pacientes (bench)");
    d.tabela = QStringLiteral("Clientes");
    d.chave = QStringLiteral("CliCodigo");
    d.restricao = QStringLiteral("CliPFPJ = 'F'");
    d.lista = lista(QStringLiteral("F")).colunas;
    d.colunaBusca = QStringLiteral("CliNome");
    d.campos = {CampoCadastro::Codigo(QStringLiteral("CliCodigo"), QStringLiteral("Código")),
                CampoCadastro::Texto(QStringLiteral("CliNome"), QStringLiteral("Nome"), 100)};
    RegistroEditavel r(d, db);
    if (!(texto.isEmpty() ? r.Pesquisa()->DefineTodos(true) : r.Pesquisa()->Busca(texto)) || !r.CarregaEscolhido())
        aborta(QStringLiteral("gravação"), QStringLiteral("no record to edit"));
    const QString nome = r.Valor(QStringLiteral("CliNome")).toString();
    QElapsedTimer t;
    t.start();
    if (!r.Alterar() || !r.DefineValor(QStringLiteral("CliNome"), nome.section(QLatin1String(" #"), 0, 0)
                                                                     + QStringLiteral(" #%1").arg(vez))
        || !r.Gravar())
        aborta(QStringLiteral("gravação"), QStringLiteral("the save failed"));
    return t.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    DeclaraOpcoes(p, 5);
    p.addOption({QStringLiteral("pacientes"), QStringLiteral("patients generated"), QStringLiteral("n"), QStringLiteral("200000")});
    p.addOption({QStringLiteral("empresas"), QStringLiteral("companies generated"), QStringLiteral("n"), QStringLiteral("5000")});
    p.addOption({QStringLiteral("banco"), QStringLiteral("keeps the database under this name, and uses it when it exists"),
                 QStringLiteral("nome")});
    p.process(app);

    Banco b;
    const OpcoesBench o = LeOpcoes(p);
    b.sqlite = o.sqlite;
    b.porta = o.porta;
    const int repeticoes = o.repeticoes;
    OpcoesGerador opcoes;
    opcoes.pacientes = qMax(0, p.value(QStringLiteral("pacientes")).toInt());
    opcoes.empresas = qMax(0, p.value(QStringLiteral("empresas")).toInt());
    Calado calado;
    InstalaMensageiro(&calado);

    // The check digits of two published examples.
    if (CpfComDigitos(QStringLiteral("529982247")) != QLatin1String("52998224725")
        || CnpjComDigitos(QStringLiteral("112223330001")) != QLatin1String("11222333000181"))
        aborta(QStringLiteral("GeradorClinica"), QStringLiteral("wrong check digits"));

    b.cria(p.value(QStringLiteral("banco")));
    if (!PreparaBancoDeDados(b.db))
        aborta(QStringLiteral("PreparaBancoDeDados"), QStringLiteral("the preparation of the database failed"));
    QElapsedTimer t;
    t.start();
    QString geracao = QStringLiteral("já existente");
    if (!b.existia) {
        // The rows go in without the search indexes and (SQLite) the triggers of the
        // stored forms; the installation of the forms, as the migration step runs it on a
        // loaded table, makes them afterwards (its time is shown too).
        QStringList sem{QStringLiteral("drop index if exists IX_Clientes_CliNomeBusca"),
                        QStringLiteral("drop index if exists IX_Clientes_CliNomeFantasiaBusca")};
        if (b.sqlite)
            sem << QStringLiteral("drop trigger if exists TR_Clientes_Busca_I") << QStringLiteral("drop trigger if exists TR_Clientes_Busca_U")
                << QStringLiteral("drop trigger if exists TR_Clientes_Busca_D") << QStringLiteral("drop table if exists Clientes_Busca");
        else
            sem << QStringLiteral("drop index if exists IX_Clientes_CliNomeBusca_Trgm")
                << QStringLiteral("drop index if exists IX_Clientes_CliNomeFantasiaBusca_Trgm");
        for (const QString &sql : std::as_const(sem))
            executa(b.puro, sql);
        QString erro;
        if (!GeraClinica(b.db, opcoes, &erro))
            aborta(QStringLiteral("GeraClinica"), erro);
        geracao = QStringLiteral("gerados em ") + ms(t.nsecsElapsed() / 1000);
        t.restart();
        if (!InstalaFormasBusca(b.db, QStringLiteral("Clientes")))
            aborta(QStringLiteral("InstalaFormasBusca"), QStringLiteral("the stored forms could not be installed"));
        geracao += QStringLiteral(", formas de busca instaladas sobre a tabela carregada em ") + ms(t.nsecsElapsed() / 1000);
        if (!b.sqlite)   // as autovacuum does after a large load
            executa(b.puro, QStringLiteral("vacuum analyze Clientes"));
    }
    QSqlQuery contagem(b.puro);
    if (!contagem.exec(QStringLiteral("select sum(case when CliPFPJ = 'F' then 1 else 0 end), "
                                      "sum(case when CliPFPJ = 'J' then 1 else 0 end) from Clientes"))
        || !contagem.next())
        aborta(QStringLiteral("contagem"), contagem.lastError().text());
    const double ociosa = memoriaMb();

    const QList<Caso> casos{
        {"nome raro", "F", QStringLiteral("ubirajara")},
        {"sobrenome comum, 1a página", "F", QStringLiteral("silva")},
        {"sobrenome comum, inteira", "F", QStringLiteral("silva"), true},
        {"acentuado sem acento", "F", QStringLiteral("conceicao")},
        {"duas letras", "F", QStringLiteral("ma")},
        {"nada encontrado", "F", QStringLiteral("xqzw")},
        {"empresa", "J", QStringLiteral("transportes")},
        {"Todos, 1a página", "F", QString()},
    };
    std::printf("%s: %lld pacientes e %lld empresas em Clientes (%s); mediana de %d execuções\n",
                b.sqlite ? "SQLite" : "PostgreSQL", contagem.value(0).toLongLong(), contagem.value(1).toLongLong(),
                qPrintable(geracao), repeticoes);
    std::printf("  programa: PesquisaLista + ConjuntoRegistros até a primeira página em memória (inteira: todas)\n"
                "  SQL puro: os mesmos comandos que a lista enviou (a contagem que escolheu o plano, a página; inteira: e o resto) numa conexão sem o programa\n\n");
    std::printf("  %-28s %-13s %13s %11s %11s %7s  %s\n", "classe", "texto", "linhas prog/SQL", "programa", "SQL puro",
                "razão", "plano");
    for (const Linha &l : medeCasos(b, casos, repeticoes))
        std::printf("  %-28s %-13s %15s %11s %11s %6.2fx  %s\n", qPrintable(l.classe), qPrintable(l.texto),
                    qPrintable(QStringLiteral("%1/%2").arg(l.linhas).arg(l.linhasPuro)), qPrintable(ms(l.programa)),
                    qPrintable(ms(l.puro)), double(l.programa) / double(qMax<qint64>(l.puro, 1)), qPrintable(l.plano));

    // "Todos" scrolled to its end, in the program
    {
        ConjuntoRegistros conjunto(b.db);
        PesquisaLista todos(&conjunto, lista(QStringLiteral("F")));
        t.restart();
        todos.DefineTodos(true);
        conjunto.Ultimo();
        const qint64 fim = t.nsecsElapsed() / 1000;
        std::printf("\n  \"Todos\" até a última linha: %d linhas em %s; memória residente %.0f MB (ociosa %.0f MB, +%.0f MB)\n",
                    conjunto.Quantidade(), qPrintable(ms(fim)), memoriaMb(), ociosa, memoriaMb() - ociosa);
    }
    QList<qint64> comTodos, comUma;
    for (int i = 0; i <= repeticoes; ++i) {
        const qint64 a = medeGravacao(b.db, QString(), i);
        const qint64 z = medeGravacao(b.db, QStringLiteral("ubirajara"), i);
        if (i > 0) {
            comTodos << a;
            comUma << z;
        }
    }
    std::printf("  gravação de um paciente: com \"Todos\" aberto %s, com a lista de uma busca rara %s; "
                "memória residente depois %.0f MB (+%.0f MB)\n",
                qPrintable(ms(mediana(comTodos))), qPrintable(ms(mediana(comUma))), memoriaMb(), memoriaMb() - ociosa);
    if (b.mantem)
        std::printf("\nbanco mantido: %s\n", qPrintable(b.nome));
    b.remove();
    return 0;
}
