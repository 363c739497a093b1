// bench_atendimento: the exam attendance's two heavy moments, each beside the bare SQL
// doing the same work on the same connection without the program's layer.
//
//  1. Opening an exam attendance with 50 exam rows: TFormExames (offscreen) goes from
//     its list to the record page of that attendance (the record, its exam rows with the
//     names beside them, its result files, the totals). Bare: the three selects.
//  2. Adding 20 exam types at once to an attendance (RegrasAtendimento::LancaExames, the
//     exam-type dialog's work: sequence, prices of every type at the attendance's
//     moment, one insertion). Bare: one insert ... select with the price subqueries.
//     The statements per added row are printed for an attendance with 0 and with 50
//     rows already there: they must not grow with them.
//
// Each run of 2 first stores a fresh attendance with its rows, the same in both columns.
// Figures are medians of several runs after one warm-up run.
//
//   QT_QPA_PLATFORM=offscreen bench_atendimento --motor SQLite|PostgreSQL [--pg-dir DIR]
//                                               [--repeticoes N]
#include "ApoioBench.h"
#include "../tests/attendance/AtendimentoTeste.h"
#include "BancoTeste.h"
#include "CadastroAtendimentos.h"
#include "ConjuntoRegistros.h"
#include "Dialeto.h"
#include "Mensagens.h"
#include "PaginaFilha.h"
#include "PainelPesquisa.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "RegrasAtendimento.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>

namespace {

template <class F>
double mede(int repeticoes, F &&f)
{
    f();   // warm-up
    QList<double> t;
    for (int i = 0; i < repeticoes; ++i) {
        QElapsedTimer c;
        c.start();
        f();
        t << c.nsecsElapsed() / 1e6;
    }
    return mediana(t);
}

// 60 exam types, all priced in the March 2026 tables of company 50 and doctor 10.
bool tiposEPrecos(const QSqlDatabase &db)
{
    QStringList s;
    for (int t = 5; t <= 60; ++t) {
        s << QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (%1, 'EXAME %1')").arg(t);
        s << QStringLiteral("insert into TabPrecoEmpresaExames (TPECod, TECodigo, TPEEValor) values (1, %1, %1.50)").arg(t);
        s << QStringLiteral("insert into TabPrecoMedicoExames (TPMCod, TECodigo, TPMEValor, TPMEPacoteValor) values "
                            "(1, %1, 10.00, 100.00)")
                 .arg(t);
    }
    return ExecutaSql(s, db) && Parametros::CarregaTiposExames(db);
}

bool atendimento(const QSqlDatabase &db, qint64 numero, int linhas)
{
    QStringList s{QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPaciente, "
                                 "ConsPacienteEmpresa, ConsFormaCobranca) values (%1, 'E', '2026-03-04 10:00:00', 1, "
                                 "50, 'A')")
                      .arg(QString::number(numero))};
    for (int i = 1; i <= linhas; ++i)
        s << QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico, "
                            "ConsExValorEmpresa, ConsExDescEmpresa, ConsExSubTotalEmpresa) values (%1, %2, %3, 10, "
                            "10.00, 0, 10.00)")
                 .arg(QString::number(numero), QString::number(i), QString::number(i + 4 <= 60 ? i + 4 : 1));
    return ExecutaSql(s, db);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("motor"), QStringLiteral("SQLite or PostgreSQL"), QStringLiteral("motor"),
                 QStringLiteral("SQLite")});
    p.addOption({QStringLiteral("pg-dir"), QStringLiteral("cluster folder of pg_cluster.sh"), QStringLiteral("pasta")});
    p.addOption({QStringLiteral("repeticoes"), QStringLiteral("runs"), QStringLiteral("n"), QStringLiteral("5")});
    p.process(app);
    qputenv("QVX_TESTE_MOTOR", p.value(QStringLiteral("motor")).toUtf8());
    if (p.isSet(QStringLiteral("pg-dir")))
        qputenv("QVX_PG_DIR", p.value(QStringLiteral("pg-dir")).toUtf8());
    const int repeticoes = qMax(1, p.value(QStringLiteral("repeticoes")).toInt());
    Calado calado(true);
    InstalaMensageiro(&calado);

    BancoTeste banco(QLatin1String(QSqlDatabase::defaultConnection));
    const QSqlDatabase db = banco.db;
    if (!banco.Valido() || !AtendimentoTeste::CriaTabelas(db) || !AtendimentoTeste::Clinica(db) || !tiposEPrecos(db)
        || !atendimento(db, 100, 50)) {
        std::fprintf(stderr, "bench_atendimento: the database could not be prepared\n");
        return 2;
    }
    std::printf("bench_atendimento on %s, median of %d runs\n", qPrintable(BancoTeste::NomeMotor()), repeticoes);

    // 1. opening an exam attendance with 50 exam rows
    int linhasLidas = 0;
    const double tela = mede(repeticoes, [&] {
        TFormExames f(nullptr, db);
        f.show();
        f.Registro()->Pesquisa()->DefineTodos(true);
        f.Registro()->Lista()->Localiza(QStringLiteral("ConsNumero"), 100);
        f.Paginas()->setCurrentWidget(f.PaginaManutencao());
        QApplication::processEvents();
        linhasLidas = f.Exames()->Registro()->Lista()->Quantidade();
    });
    const double nuaAbre = mede(repeticoes, [&] {
        for (const char *sql : {"select * from Consultas where ConsNumero = 100",
                                "select * from ConsultasExames where ConsNumero = 100",
                                "select * from ConsultasAnexos where ConsNumero = 100"}) {
            QSqlQuery q(db);
            q.exec(QLatin1String(sql));
            while (q.next()) {
            }
        }
    });
    std::printf("  open an exam attendance (%d exam rows)   screen %8.2f ms   bare SQL %8.2f ms\n", linhasLidas, tela,
                nuaAbre);

    // 2. adding 20 exam types at once, to an attendance with 0 and with 50 rows
    QList<int> tipos;
    for (int t = 41; t <= 60; ++t)
        tipos << t;
    const QDateTime m(QDate(2026, 3, 4), QTime(10, 0));
    for (const int ja : {0, 50}) {
        int comandos = 0;
        qint64 numero = 200 + ja * 10;
        const double lanca = mede(repeticoes, [&] {
            ++numero;
            atendimento(db, numero, ja);
            RegrasAtendimento::LancaExames(db, RegrasAtendimento::Origem::Exames, numero, 10, 50, m, tipos, QString(),
                                           &comandos);
        });
        const QString momento = TextoSQL(DataHoraISO(m));
        const double nua = mede(repeticoes, [&] {
            ++numero;
            atendimento(db, numero, ja);
            QStringList linhas;
            int seq = ja;
            for (int t : std::as_const(tipos))
                linhas << QStringLiteral("select %1 as N, %2 as S, %3 as T")
                              .arg(QString::number(numero), QString::number(++seq), QString::number(t));
            QSqlQuery q(db);
            q.exec(QStringLiteral(
                       "insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico, ConsExValorEmpresa, "
                       "ConsExDescEmpresa, ConsExSubTotalEmpresa, ConsExValorMedico, ConsExDescMedico, "
                       "ConsExSubTotalMedico, ConsExValorPctMedico, ConsExDescPctMedico, ConsExSubTotalPctMedico) "
                       "select X.N, X.S, X.T, 10, coalesce(E.TPEEValor, 0), 0, coalesce(E.TPEEValor, 0), "
                       "coalesce(M.TPMEValor, 0), 0, coalesce(M.TPMEValor, 0), coalesce(M.TPMEPacoteValor, 0), 0, "
                       "coalesce(M.TPMEPacoteValor, 0) from (%1) X "
                       "left join TabPrecoEmpresaExames E on E.TECodigo = X.T and E.TPECod = (select TPECod from "
                       "TabPrecoEmpresa where CliCodigo = 50 and TPEDataInicioVigencia <= %2 and TPEDataFimVigencia >= %2) "
                       "left join TabPrecoMedicoExames M on M.TECodigo = X.T and M.TPMCod = (select TPMCod from "
                       "TabPrecoMedico where ForCod = 10 and TPMDataInicioVigencia <= %2 and TPMDataFimVigencia >= %2)")
                       .arg(linhas.join(QStringLiteral(" union all ")), momento));
        });
        std::printf("  add 20 exam types (%2d rows already)     program %7.2f ms   bare SQL %8.2f ms   "
                    "statements %d (%.2f per added row)\n",
                    ja, lanca, nua, comandos, double(comandos) / tipos.size());
    }
    return 0;
}
