// bench_fechamentos: the bulk closings of a large clinic.
//
// A fresh database receives 1,000 companies (one price table each, every 20th billed
// "Avulso"), 50 doctors (one price table each) and 100,000 open exam attendances with
// two exam rows each, performed by two of the doctors. The program closes every company
// and every doctor in bulk (Fechamentos::FechaEmLote: one locked unit of set-based
// statements); then the closings are removed and the same closings are made by a
// hand-written set-based SQL script on a plain connection (one table per owner, so the
// table choice is a plain join). Prints both times, their ratio and the statements the
// program ran. Medians of several runs.
//
//   bench_fechamentos --motor SQLite|PostgreSQL [--porta N] [--repeticoes N]
//                     [--atendimentos N] [--empresas N] [--medicos N]
#include "ApoioBench.h"
#include "DefinicoesTabelas.h"
#include "Dialeto.h"
#include "Fechamentos.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "RegrasFechamento.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>

namespace {

// Runs one statement on the given connection. Any failure ends the benchmark through aborta with
// the SQL text and the driver's error, so a broken step never yields timings.
void executa(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        aborta(sql, q.lastError().text());
}

// Returns the first column of the first row as text. A failed statement and an empty result both
// abort, so it suits only queries that always return exactly one row, such as the count summary.
QString valor(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        aborta(sql, q.lastError().text());
    return q.value(0).toString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    DeclaraOpcoes(p, 3);
    // The three sizes default to 100000, 1000 and 50. A non-numeric value reads as 0 through
    // toInt.
    p.addOption({QStringLiteral("atendimentos"), QStringLiteral("open exam attendances"), QStringLiteral("n"), QStringLiteral("100000")});
    p.addOption({QStringLiteral("empresas"), QStringLiteral("companies"), QStringLiteral("n"), QStringLiteral("1000")});
    p.addOption({QStringLiteral("medicos"), QStringLiteral("doctors"), QStringLiteral("n"), QStringLiteral("50")});
    p.process(app);
    const OpcoesBench o = LeOpcoes(p);
    const bool sqlite = o.sqlite;
    const int repeticoes = o.repeticoes;
    const int atendimentos = p.value(QStringLiteral("atendimentos")).toInt();
    const int empresas = p.value(QStringLiteral("empresas")).toInt();
    const int medicos = p.value(QStringLiteral("medicos")).toInt();
    // The messenger is installed by address, so this object must outlive every call that may
    // report; it lives on main's stack until the return.
    Calado calado(false, true);
    InstalaMensageiro(&calado);

    // The SQLite file is created inside this temporary folder, so it disappears when main returns.
    QTemporaryDir pasta;
    QString nome;
    // Registers a named connection with the driver chosen by the engine option. SQLite gets a
    // 10-second busy timeout, so a second connection waits for a lock instead of failing at once.
    // PostgreSQL connects to the local host on the chosen port as postgres. A failed open aborts.
    auto conecta = [&](const QString &conexao, const QString &banco) {
        QSqlDatabase c = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), conexao);
        c.setDatabaseName(banco);
        if (sqlite) {
            c.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        } else {
            c.setHostName(QStringLiteral("127.0.0.1"));
            c.setPort(o.porta);
            c.setUserName(QStringLiteral("postgres"));
        }
        if (!c.open())
            aborta(QStringLiteral("open ") + banco, c.lastError().text());
        return c;
    };
    if (sqlite) {
        nome = pasta.filePath(QStringLiteral("fechamentos.db"));
    } else {
        // The fresh database name takes 12 hex characters of a random UUID, so repeated or
        // parallel runs do not collide. It is created from template0 in UTF8 over the "adm"
        // connection, which stays registered and drops it at the end.
        nome = QStringLiteral("qvx_fech_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        executa(conecta(QStringLiteral("adm"), QStringLiteral("postgres")),
                QStringLiteral("create database %1 template template0 encoding 'UTF8'").arg(nome));
    }
    {
        // "programa" is prepared by the dialect and carries the load and the program's closings.
        // "puro" skips that preparation and runs the hand-written script and the replay. The
        // enclosing block destroys both handles before removeDatabase, which Qt needs in order to
        // release them.
        QSqlDatabase db = conecta(QStringLiteral("programa"), nome);
        if (!Dialeto::Para(db).PreparaConexao(db))
            aborta(QStringLiteral("PreparaConexao"), db.lastError().text());
        QSqlDatabase puro = conecta(QStringLiteral("puro"), nome);
        const Dialeto &d = Dialeto::Para(db);
        if (!GaranteLogErroSistema(db))
            aborta(QStringLiteral("LogErroSistema"), db.lastError().text());
        // Both paths use the tables created from the program's own definitions, so they work on
        // the same schema.
        for (const char *t : {"Clientes", "Fornecedores", "TiposExames", "Consultas", "ConsultasExames", "TabPrecoEmpresa",
                              "TabPrecoMedico", "FechamentoEmpresas", "FechamentoEmpresasExames", "FechamentoMedicos",
                              "FechamentoMedicosExames"})
            if (!CriaTabelaDefinida(QLatin1String(t), db))
                aborta(QLatin1String(t), QStringLiteral("create table"));
        // the closings read the attendances by company, date and doctor
        executa(db, QStringLiteral("create index IX_Consultas_Fechamento on Consultas (ConsPacienteEmpresa, ConsData)"));
        // Exam rows by doctor and then attendance serve the doctor closings, which start from the
        // doctor.
        executa(db, QStringLiteral("create index IX_ConsultasExames_Medico on ConsultasExames (ConsExMedico, ConsNumero)"));
        // The two link indexes on ConsNumero serve the updates that copy the closing codes back
        // into Consultas.
        executa(db, QStringLiteral("create index IX_FechamentoMedicosExames_Cons on FechamentoMedicosExames (ConsNumero)"));
        executa(db, QStringLiteral("create index IX_FechamentoEmpresasExames_Cons on FechamentoEmpresasExames (ConsNumero)"));

        QElapsedTimer carga;
        carga.start();
        // A recursive CTE counting from 1 up to the given limit, prefixed to each insert. For
        // example, n.arg(1000) produces i = 1..1000.
        const QString n = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) ");
        // The whole load is one transaction, so the 300,000-odd rows are written with a single
        // commit.
        executa(db, QStringLiteral("begin"));
        executa(db, n.arg(empresas) + QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) select i, 'J', 'EMPRESA ' || i from n"));
        // Every 20th company (i % 20 = 0) gets no closing day, no due day and billing 'A'. The
        // others get days 1 + (i*7) % 31 and 1 + (i*11) % 31. For example, i = 5 gives closing day
        // 1 + 35 % 31 = 5 and due day 1 + 55 % 31 = 25.
        executa(db, n.arg(empresas)
                        + QStringLiteral("insert into TabPrecoEmpresa (TPECod, CliCodigo, TPEDataInicioVigencia, TPEDataFimVigencia, "
                                         "TPEDiaFechamento, TPEDiaVencimento, TPEFormaCobranca) select i, i, '2026-01-01 00:00:00', "
                                         "'2026-12-31 23:59:59', case when i % 20 = 0 then null else 1 + (i * 7) % 31 end, "
                                         "case when i % 20 = 0 then null else 1 + (i * 11) % 31 end, "
                                         "case when i % 20 = 0 then 'A' else 'F' end from n"));
        executa(db, n.arg(medicos) + QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) select i, 'S', 'MEDICO ' || i from n"));
        // Doctor days follow the same pattern with factors 3 and 5. For example, i = 12 gives
        // closing day 1 + 36 % 31 = 6 and due day 1 + 60 % 31 = 30.
        executa(db, n.arg(medicos)
                        + QStringLiteral("insert into TabPrecoMedico (TPMCod, ForCod, TPMDataInicioVigencia, TPMDataFimVigencia, "
                                         "TPMDiaFechamento, TPMDiaVencimento) select i, i, '2026-01-01 00:00:00', "
                                         "'2026-12-31 23:59:59', 1 + (i * 3) % 31, 1 + (i * 5) % 31 from n"));
        // Dates run from 2026-01-01 08:00 plus i % 45 days, built by the dialect's SomaData so the
        // SQL fits both engines. The company is 1 + (i*7919) % empresas. For example, i = 1 with
        // 1000 companies gives company 920, dated 2026-01-02.
        executa(db, n.arg(atendimentos)
                        + QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPacienteEmpresa) "
                                         "select i, 'E', %1, 1 + (i * 7919) % %2 from n")
                              .arg(d.SomaData(Dialeto::Unidade::Dia, QStringLiteral("'2026-01-01 08:00:00'"), QStringLiteral("i % 45")),
                                   QString::number(empresas)));
        // The first exam row goes to doctor 1 + i % medicos with subtotal 10. The second row,
        // below, goes to doctor 1 + (i*7) % medicos with subtotal 20. For example, i = 10 with 50
        // doctors gives doctors 11 and 21.
        executa(db, n.arg(atendimentos)
                        + QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico, "
                                         "ConsExSubTotalEmpresa) select i, 1, 1, 1 + i % %1, 10 from n")
                              .arg(medicos));
        executa(db, n.arg(atendimentos)
                        + QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico, "
                                         "ConsExSubTotalEmpresa) select i, 2, 2, 1 + (i * 7) % %1, 20 from n")
                              .arg(medicos));
        executa(db, QStringLiteral("commit"));
        // Planner statistics are refreshed after the bulk load and before any timing, so both
        // timed paths plan with the same statistics.
        executa(db, sqlite ? QStringLiteral("analyze") : QStringLiteral("analyze"));
        std::printf("%s: %d companies, %d doctors, %d open exam attendances (%d exam rows), loaded in %.1f s\n",
                    sqlite ? "SQLite" : "PostgreSQL", empresas, medicos, atendimentos, 2 * atendimentos, carga.elapsed() / 1000.0);

        // Both paths close against the same base date.
        const QDate base(2026, 3, 31);
        // Deletes the links before their headers and clears both codes on Consultas, so every
        // repetition starts with all attendances open.
        auto limpa = [&] {
            executa(db, QStringLiteral("delete from FechamentoEmpresasExames"));
            executa(db, QStringLiteral("delete from FechamentoEmpresas"));
            executa(db, QStringLiteral("delete from FechamentoMedicosExames"));
            executa(db, QStringLiteral("delete from FechamentoMedicos"));
            executa(db, QStringLiteral("update Consultas set FECodigo = null, FMCodigo = null"));
        };
        // Builds one line with the four closing tables' row counts. It is printed beside each
        // time, so the two paths can be checked for the same result volume.
        auto resumo = [&] {
            return valor(db, QStringLiteral("select (select count(*) from FechamentoEmpresas) || ' company closings, ' || "
                                            "(select count(*) from FechamentoEmpresasExames) || ' company links, ' || "
                                            "(select count(*) from FechamentoMedicos) || ' doctor closings, ' || "
                                            "(select count(*) from FechamentoMedicosExames) || ' doctor links'"));
        };

        // --- the program
        QList<qint64> programa;
        QStringList comandos;
        QString feitoPrograma;
        // Cleanup runs before the timer starts. The timer covers both bulk calls and is kept in
        // microseconds. A refusal aborts. The statements and the summary kept are those of the
        // last repetition.
        for (int r = 0; r < repeticoes; ++r) {
            limpa();
            QElapsedTimer t;
            t.start();
            const auto e = Fechamentos::FechaEmLote(TipoFechamento::Empresa, base, db);
            const auto m = Fechamentos::FechaEmLote(TipoFechamento::Medico, base, db);
            programa << t.nsecsElapsed() / 1000;
            if (!e.ok || !m.ok)
                aborta(QStringLiteral("FechaEmLote"), QStringLiteral("refused"));
            comandos = e.comandos + m.comandos;
            feitoPrograma = resumo();
        }

        // --- the hand-written script: the same closings, each owner's one table joined
        // directly, the dates from the same calendar of day pairs
        auto calendario = [&](const QString &tabela, const QString &df, const QString &dv) {
            QStringList linhas;
            QSqlQuery q(puro);
            if (!q.exec(QStringLiteral("select distinct %1, %2 from %3 where %1 is not null and %2 is not null").arg(df, dv, tabela)))
                aborta(tabela, q.lastError().text());
            while (q.next()) {
                const int a = q.value(0).toInt(), b = q.value(1).toInt();
                const QDate f = RegrasFechamento::FechamentoLote(base, a);
                linhas << QStringLiteral("(%1, %2, %3, %4)")
                              .arg(QString::number(a), QString::number(b), d.LiteralDataHora(RegrasFechamento::FimDoDia(f)),
                                   d.LiteralDataHora(RegrasFechamento::InicioDoDia(RegrasFechamento::Vencimento(f, b))));
            }
            return linhas.join(QStringLiteral(", "));
        };
        QList<qint64> manual;
        QString feitoManual;
        for (int r = 0; r < repeticoes; ++r) {
            limpa();
            QElapsedTimer t;
            t.start();
            // The script runs in one transaction on the plain connection. The calendar queries
            // fall inside the timed span.
            executa(puro, QStringLiteral("begin"));
            const QString ce = calendario(QStringLiteral("TabPrecoEmpresa"), QStringLiteral("TPEDiaFechamento"), QStringLiteral("TPEDiaVencimento"));
            // Company headers are numbered 1.. by row_number in company order. Only 'F' companies
            // whose day pair is in the calendar get one, and only when at least one open exam
            // attendance is dated on or before the closing.
            executa(puro, QStringLiteral("with Cal (DiaF, DiaV, Fech, Venc) as (values %1) "
                                         "insert into FechamentoEmpresas (FECodigo, CliCodigo, FEDataFechamento, FEDataVencimento, Usu_Insert) "
                                         "select row_number() over (order by T.CliCodigo), T.CliCodigo, Cal.Fech, Cal.Venc, 0 "
                                         "from TabPrecoEmpresa T join Cal on Cal.DiaF = T.TPEDiaFechamento and Cal.DiaV = T.TPEDiaVencimento "
                                         "where T.TPEFormaCobranca = 'F' and exists (select 1 from Consultas C where C.ConsPacienteEmpresa = T.CliCodigo "
                                         "and C.ConsTipo = 'E' and C.FECodigo is null and C.ConsData <= Cal.Fech)")
                                  .arg(ce));
            // Links every still-open exam attendance of each company up to its closing date. The
            // FECodigo filter still matches, because the codes are written back only in the next
            // step.
            executa(puro, QStringLiteral("insert into FechamentoEmpresasExames (FECodigo, ConsNumero, Usu_Insert) "
                                         "select F.FECodigo, C.ConsNumero, 0 from FechamentoEmpresas F join Consultas C "
                                         "on C.ConsPacienteEmpresa = F.CliCodigo and C.ConsTipo = 'E' and C.FECodigo is null "
                                         "and C.ConsData <= F.FEDataFechamento"));
            // Each attendance belongs to one company, so it has at most one company link, and the
            // update ... from form writes that single code back.
            executa(puro, QStringLiteral("update Consultas set FECodigo = L.FECodigo from FechamentoEmpresasExames L "
                                         "where L.ConsNumero = Consultas.ConsNumero"));
            const QString cm = calendario(QStringLiteral("TabPrecoMedico"), QStringLiteral("TPMDiaFechamento"), QStringLiteral("TPMDiaVencimento"));
            // A doctor gets a header when any exam row of theirs belongs to an exam attendance
            // dated up to the closing. No FMCodigo filter is needed, because limpa cleared them.
            executa(puro, QStringLiteral("with Cal (DiaF, DiaV, Fech, Venc) as (values %1) "
                                         "insert into FechamentoMedicos (FMCodigo, ForCod, FMDataFechamento, FMDataVencimento, Usu_Insert) "
                                         "select row_number() over (order by T.ForCod), T.ForCod, Cal.Fech, Cal.Venc, 0 "
                                         "from TabPrecoMedico T join Cal on Cal.DiaF = T.TPMDiaFechamento and Cal.DiaV = T.TPMDiaVencimento "
                                         "where exists (select 1 from ConsultasExames CE join Consultas C on C.ConsNumero = CE.ConsNumero "
                                         "where CE.ConsExMedico = T.ForCod and C.ConsTipo = 'E' and C.ConsData <= Cal.Fech)")
                                  .arg(cm));
            // distinct is needed because an attendance's two exam rows can name the same doctor.
            // For example, i = 25 with 50 doctors gives 1 + 25 % 50 = 26 and 1 + 175 % 50 = 26,
            // which without distinct would produce two identical links.
            executa(puro, QStringLiteral("insert into FechamentoMedicosExames (FMCodigo, ConsNumero, Usu_Insert) "
                                         "select distinct F.FMCodigo, C.ConsNumero, 0 from FechamentoMedicos F "
                                         "join ConsultasExames CE on CE.ConsExMedico = F.ForCod "
                                         "join Consultas C on C.ConsNumero = CE.ConsNumero and C.ConsTipo = 'E' "
                                         "and C.ConsData <= F.FMDataFechamento"));
            // An attendance seen by two different doctors has two links, but Consultas holds one
            // code, so the smallest FMCodigo is written.
            executa(puro, QStringLiteral("update Consultas set FMCodigo = N.Codigo from (select ConsNumero, min(FMCodigo) Codigo "
                                         "from FechamentoMedicosExames group by ConsNumero) N where N.ConsNumero = Consultas.ConsNumero"));
            executa(puro, QStringLiteral("commit"));
            manual << t.nsecsElapsed() / 1000;
            feitoManual = resumo();
        }
        // Medians are in milliseconds. A ratio above 1 means the program was slower, and a zero
        // hand-written time prints 0.
        const double a = mediana(programa) / 1000.0, b = mediana(manual) / 1000.0;
        std::printf("program:     %9.1f ms  (%s)\n", a, qPrintable(feitoPrograma));
        std::printf("hand-written:%9.1f ms  (%s)\n", b, qPrintable(feitoManual));
        std::printf("ratio program / hand-written: %.2f\n", b > 0 ? a / b : 0.0);
        // the program's statements once more, one by one on a plain connection, timed
        limpa();
        executa(puro, QStringLiteral("begin"));
        std::printf("statements the program ran (%lld), each timed again on a plain connection:\n",
                    static_cast<long long>(comandos.size()));
        for (const QString &c : std::as_const(comandos)) {
            QElapsedTimer t;
            t.start();
            QSqlQuery q(puro);
            if (!q.exec(c))
                aborta(c, q.lastError().text());
            // The rows are drained, so a select's time includes fetching its results.
            while (q.next()) {
            }
            const double ms = t.nsecsElapsed() / 1e6;
            // Whitespace is collapsed, and long statements are cut to 300 characters with their
            // full length appended.
            QString s = c.simplified();
            if (s.size() > 300)
                s = s.left(300) + QStringLiteral(" ... (%1 characters)").arg(c.size());
            std::printf("  %9.1f ms  %s;\n", ms, qPrintable(s));
        }
        executa(puro, QStringLiteral("rollback"));
        db.close();
        puro.close();
    }
    // The connections are removed only here, after their handles left the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("programa"));
    QSqlDatabase::removeDatabase(QStringLiteral("puro"));
    if (!sqlite) {
        // The "adm" connection is still registered from creating the database, and the drop runs
        // once the benchmark's connections are closed. Its result is not checked.
        QSqlDatabase adm = QSqlDatabase::database(QStringLiteral("adm"));
        QSqlQuery(adm).exec(QStringLiteral("drop database if exists %1").arg(nome));
        adm.close();
    }
    return 0;
}
