/*
 * Fixture for the closing tests. prepara opens a test database under Qt's default connection name,
 * checks the error-log table and the registered database functions, creates the fourteen tables
 * listed, logs the user in and fixes the clock; encerra releases the session, the messenger and
 * then the database. The helpers build INSERT text with QString::arg and run it through
 * ExecutaSql, each returning whether it succeeded. marcasEmpresa and vinculosEmpresaCoerentes read
 * back closing links, and clinicaDeEspelhos builds the shared scenario and then runs both bulk
 * closings on it.
 */
#pragma once
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "Fechamentos.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "SessaoTeste.h"
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

// The database of the closing tests: the tables the closings read and write, filled
// directly by each test (companies, doctors, price tables, attendances and exam rows).
// The clock is frozen at 04/03/2026 10:20:30 and user 7 is logged in.
struct FechamentosTeste {
    // Owns the test database. db() hands out its QSqlDatabase, so banco must be set by prepara
    // before any helper is called.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;

    QSqlDatabase db() const { return banco->db; }
    // Results are trimmed, so a count compares directly with "0". lista joins every row with
    // single spaces.
    QString valor(const QString &sql) const { return RetornaSql(sql, db()).trimmed(); }
    QString lista(const QString &sql) const { return RetornaSqlLista(sql, QStringLiteral(" "), db()).trimmed(); }

    bool prepara()
    {
        // Qt's default connection name is passed, so code that looks up the default connection can
        // reach this database.
        banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
        // Any failed step stops setup before the tables are created, and the caller sees false.
        if (!banco->Valido() || !GaranteLogErroSistema(db()) || !RegistraFuncoesBanco(db()))
            return false;
        // A table that cannot be created aborts prepara, leaving banco set but msg and sessao
        // null.
        for (const char *t : {"Clientes", "Fornecedores", "TiposExames", "Consultas", "ConsultasExames", "TabPrecoEmpresa",
                              "TabPrecoEmpresaExames", "TabPrecoMedico", "TabPrecoMedicoExames", "FechamentoEmpresas",
                              "FechamentoEmpresasExames", "FechamentoMedicos", "FechamentoMedicosExames", "Usuarios"})
            if (!CriaTabelaDefinida(QLatin1String(t), db()))
                return false;
        msg = std::make_unique<MensageiroRoteiro>();
        sessao = std::make_unique<SessaoTeste>();
        // The user is logged in and the clock fixed only after the tables exist.
        sessao->Entra(7);
        sessao->FixaRelogio(QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        return true;
    }

    void encerra()
    {
        // Released in the reverse order of creation, with the database last.
        sessao.reset();
        msg.reset();
        banco.reset();
    }

    bool sql(const QStringList &comandos) const { return ExecutaSql(comandos, db()); }

    // Inserts a company (CliPFPJ 'J'). An empty name becomes "EMPRESA <codigo>", and the CNPJ is
    // the code zero-padded to 14 digits: 10 gives "00000000000010". Text is placed between quotes
    // as is, so it must not contain a single quote.
    bool empresa(int codigo, const QString &nome = {}) const
    {
        return sql({QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliCNPJ, CliFone) values (%1, 'J', '%2', '%3', '1133334444')")
                        .arg(QString::number(codigo), nome.isEmpty() ? QStringLiteral("EMPRESA %1").arg(codigo) : nome,
                             QStringLiteral("%1").arg(codigo, 14, 10, QLatin1Char('0')))});
    }
    // Inserts a person (CliPFPJ 'F') with only code and name.
    bool paciente(int codigo, const QString &nome) const
    {
        return sql({QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (%1, 'F', '%2')")
                        .arg(QString::number(codigo), nome)});
    }
    // Inserts a doctor (ForMedico 'S'). The CPF is the code zero-padded to 11 digits: 50 gives
    // "00000000050".
    bool medico(int codigo, const QString &nome) const
    {
        return sql({QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome, ForCPF, ForFone) values (%1, 'S', '%2', '%3', '1122223333')")
                        .arg(QString::number(codigo), nome, QStringLiteral("%1").arg(codigo, 11, 10, QLatin1Char('0')))});
    }
    bool tipoExame(int codigo, const QString &descricao) const
    {
        return sql({QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (%1, '%2')").arg(QString::number(codigo), descricao)});
    }
    // A company price table: dates "yyyy-MM-dd", days 0 for none.
    bool tabelaEmpresa(int codigo, int cliente, const QString &inicio, const QString &fim, int dia, int venc,
                       const QString &forma = QStringLiteral("F")) const
    {
        // Maps 0 to SQL null, so a table built with day 0 has no closing or due day.
        auto d = [](int v) { return v ? QString::number(v) : QStringLiteral("null"); };
        // The start and end dates are widened to whole days: the start at 00:00:00, the end at
        // 23:59:59.
        return sql({QStringLiteral("insert into TabPrecoEmpresa (TPECod, CliCodigo, TPEDataInicioVigencia, TPEDataFimVigencia, "
                                   "TPEDiaFechamento, TPEDiaVencimento, TPEFormaCobranca) values (%1, %2, '%3 00:00:00', '%4 23:59:59', %5, %6, '%7')")
                        .arg(QString::number(codigo), QString::number(cliente), inicio, fim, d(dia), d(venc), forma)});
    }
    // Unlike tabelaEmpresa, the days are always written as numbers, so 0 is stored as 0, not null.
    bool tabelaMedico(int codigo, int medico, const QString &inicio, const QString &fim, int dia, int venc) const
    {
        return sql({QStringLiteral("insert into TabPrecoMedico (TPMCod, ForCod, TPMDataInicioVigencia, TPMDataFimVigencia, "
                                   "TPMDiaFechamento, TPMDiaVencimento) values (%1, %2, '%3 00:00:00', '%4 23:59:59', %5, %6)")
                        .arg(QString::number(codigo), QString::number(medico), inicio, fim, QString::number(dia), QString::number(venc))});
    }
    // unitario and pacoteValor are SQL numeric literals inserted verbatim. A package quantity of 0
    // with value "0" means no package price.
    bool precoMedico(int tabela, int exame, const QString &unitario, int pacoteQtde, const QString &pacoteValor) const
    {
        return sql({QStringLiteral("insert into TabPrecoMedicoExames (TPMCod, TECodigo, TPMEValor, TPMEPacoteQtde, TPMEPacoteValor) "
                                   "values (%1, %2, %3, %4, %5)")
                        .arg(QString::number(tabela), QString::number(exame), unitario, QString::number(pacoteQtde), pacoteValor)});
    }
    // An exam attendance: date-time "yyyy-MM-dd HH:mm:ss".
    bool atendimento(int numero, int empresa, const QString &data, int paciente = 0, const QString &forma = QStringLiteral("F"),
                     const QString &tipo = QStringLiteral("E")) const
    {
        // The enrolment is "M" plus the attendance number (attendance 3 gives 'M3'). A patient of
        // 0 becomes null, and the type defaults to 'E'.
        return sql({QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPaciente, ConsPacienteEmpresa, "
                                   "ConsPacienteEmpresaMatricula, ConsFormaCobranca) values (%1, '%2', '%3', %4, %5, 'M%1', '%6')")
                        .arg(QString::number(numero), tipo, data, paciente ? QString::number(paciente) : QStringLiteral("null"),
                             QString::number(empresa), forma)});
    }
    bool exame(int numero, int seq, int tipoExame, int medico, const QString &subtotal) const
    {
        // The discount is fixed at 0 and subtotal fills both the value and the subtotal, so both
        // columns always match.
        return sql({QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico, ConsExValorEmpresa, "
                                   "ConsExDescEmpresa, ConsExSubTotalEmpresa) values (%1, %2, %3, %4, %5, 0, %5)")
                        .arg(QString::number(numero), QString::number(seq), QString::number(tipoExame), QString::number(medico), subtotal)});
    }

    // "numero:FECodigo" of every attendance, in number order (0 for open).
    QString marcasEmpresa() const
    {
        // coalesce turns an open attendance into "<numero>:0", for example "5:0", so the list
        // always has one item per attendance.
        return lista(QStringLiteral("select ConsNumero || ':' || coalesce(FECodigo, 0) from Consultas order by ConsNumero"));
    }
    // Every attendance's FECodigo agrees with its link rows (one at most).
    bool vinculosEmpresaCoerentes() const
    {
        // Counts attendances whose FECodigo (0 when null) differs from the highest FECodigo among
        // their link rows (0 when there are none), or that have more than one link row. An open
        // attendance with no links compares 0 with 0 and passes.
        return valor(QStringLiteral("select count(*) from Consultas C where coalesce(C.FECodigo, 0) <> coalesce((select max(L.FECodigo) "
                                    "from FechamentoEmpresasExames L where L.ConsNumero = C.ConsNumero), 0) or (select count(*) "
                                    "from FechamentoEmpresasExames L where L.ConsNumero = C.ConsNumero) > 1"))
               == QLatin1String("0");
    }

    // The clinic of the statements: companies 10 and 20, doctors 50, 60 and 70 with
    // their tables, fourteen exam attendances of February 2026 closed in bulk on
    // 01/03/2026 (two company closings, three doctor closings).
    bool clinicaDeEspelhos() const
    {
        // The && chain stops at the first failed insert, and false is returned without running the
        // closings.
        bool ok = empresa(10, QStringLiteral("ALFA LTDA")) && empresa(20, QStringLiteral("BETA SA"))
                  && paciente(100, QStringLiteral("JOAO")) && paciente(101, QStringLiteral("MARIA"))
                  && medico(50, QStringLiteral("DR ANA")) && medico(60, QStringLiteral("DR BRUNO"))
                  && medico(70, QStringLiteral("DR CARLA")) && tipoExame(1, QStringLiteral("AUDIOMETRIA"))
                  && tipoExame(2, QStringLiteral("RAIO X"));
        ok = ok && tabelaEmpresa(1, 10, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10)
             && tabelaEmpresa(2, 20, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10);
        // Doctor 50's table prices exam type 1 at 30 with a 10-exam package for 250, and type 2 at
        // 40. Doctor 60 prices only type 2, at 25. Doctor 70's table has no exam prices.
        ok = ok && tabelaMedico(1, 50, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10)
             && precoMedico(1, 1, QStringLiteral("30"), 10, QStringLiteral("250")) && precoMedico(1, 2, QStringLiteral("40"), 0, QStringLiteral("0"))
             && tabelaMedico(2, 60, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10)
             && precoMedico(2, 2, QStringLiteral("25"), 0, QStringLiteral("0"))
             && tabelaMedico(3, 70, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31"), 25, 10);
        // company 10: attendance 1 (ANA audiometry 100.00, BRUNO X-ray 80.00), attendance 2 (ANA 100.00)
        ok = ok && atendimento(1, 10, QStringLiteral("2026-02-10 09:00:00"), 100) && exame(1, 1, 1, 50, QStringLiteral("100"))
             && exame(1, 2, 2, 60, QStringLiteral("80")) && atendimento(2, 10, QStringLiteral("2026-02-11 09:00:00"), 101)
             && exame(2, 1, 1, 50, QStringLiteral("100"));
        // company 20: attendance 3 (ANA X-ray 150.00, CARLA audiometry 60.00), 4 to 13 (ANA audiometry 50.00)
        ok = ok && atendimento(3, 20, QStringLiteral("2026-02-12 09:00:00"), 100) && exame(3, 1, 2, 50, QStringLiteral("150"))
             && exame(3, 2, 1, 70, QStringLiteral("60"));
        // Ten audiometries by doctor 50, the same count as the package quantity in doctor 50's
        // table, all at the same moment for company 20.
        for (int a = 4; a <= 13; ++a)
            ok = ok && atendimento(a, 20, QStringLiteral("2026-02-13 09:00:00"), 101) && exame(a, 1, 1, 50, QStringLiteral("50"));
        // Company closings run before doctor closings. Each call must return exactly the expected
        // number of closing codes, otherwise the scenario reports failure.
        ok = ok && Fechamentos::FechaEmLote(TipoFechamento::Empresa, QDate(2026, 3, 1), db()).codigos.size() == 2
             && Fechamentos::FechaEmLote(TipoFechamento::Medico, QDate(2026, 3, 1), db()).codigos.size() == 3;
        return ok;
    }
};
