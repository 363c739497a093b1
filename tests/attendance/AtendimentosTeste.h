/*
 * Builds a fixture database for report tests and loads its settings; every step in prepara returns
 * false on failure. prepara opens the test database on Qt's default connection, registers
 * functions, creates seven defined tables and installs a function for attendance exams. It then
 * creates the messenger and session, inserts settings, companies, patients, suppliers and exam
 * types, then attendances with their exam rows, and loads the parameters last. Tests use db()
 * between prepara and encerra. encerra releases the three owned objects in reverse order of
 * creation.
 */
#pragma once
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "ObjetosBanco.h"
#include "Parametros.h"
#include "SessaoTeste.h"
#include <QSqlDatabase>
#include <QStringList>

// The attendances of the report tests, on the engine under test: two companies (one
// without a trade name), three patients, two doctors and a supplier that is not one,
// five exam types, and attendances of both kinds on both edges of March 2026:
//
//   nº   kind  moment               doctor  patient     company        exams
//    1   C     28/02/2026 23:59:59  30      20 ANA      10 AURORA      -
//    2   C     01/03/2026 00:00:00  30      21 BRUNO    11 BANCO NORTE -
//    3   C     10/03/2026 09:30:00  30      21 BRUNO    11 BANCO NORTE -
//    4   E     15/03/2026 14:00:00  -       22 CARLA    10 AURORA      ACUIDADE VISUAL
//    5   C     31/03/2026 23:59:59  31      22 CARLA    10 AURORA      RAIO X DE TÓRAX
//    6   E     01/04/2026 00:00:00  30      21 BRUNO    11 BANCO NORTE AUDIOMETRIA
//    7   E     10/03/2026 09:30:00  31      20 ANA      10 AURORA      AUDIOMETRIA, HEMOGRAMA COMPLETO,
//                                                                      ELETROCARDIOGRAMA EM REPOUSO COM LAUDO
//   -143512 E  12/03/2026 10:00:00  30      20 ANA      10 AURORA      (still being created)
//
// The heading of reports is "CLÍNICA SÃO LUCAS", margins 10 mm.
struct AtendimentosTeste {
    // Owns the test database; db() dereferences it, so db() may only be called after prepara has
    // created it and before encerra resets it.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<SessaoTeste> sessao;

    QSqlDatabase db() const { return banco->db; }

    // Returns at the first failing step; objects created up to that point stay set, and encerra
    // can still reset them because reset on an empty pointer does nothing.
    bool prepara()
    {
        // the default connection: the selection dialogs open on it
        banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
        if (!banco->Valido() || !GaranteLogErroSistema(db()) || !RegistraFuncoesBanco(db()))
            return false;
        // The inserts below write to each of these tables, so all of them must be created before
        // the first insert.
        for (const char *t : {"Parametros", "ParametrosVestalia", "Clientes", "Fornecedores", "TiposExames", "Consultas",
                              "ConsultasExames"})
            if (!CriaTabelaDefinida(QLatin1String(t), db()))
                return false;
        // Runs only after all seven tables above were created.
        if (!InstalaFuncaoConsultasExamesDescricoes(db()))
            return false;
        msg = std::make_unique<MensageiroRoteiro>();
        sessao = std::make_unique<SessaoTeste>();
        sessao->Entra(7);
        // Client 11's trade name is two spaces, which makes it the company without a trade name.
        // Patients 20 to 22 point to their company through CliEmpresa. Supplier 32 has ForMedico
        // 'N', so it is the supplier that is not a doctor.
        const QStringList sql{
            QStringLiteral("insert into Parametros (ParamSeq, TituloRelatorios, MargemSuperiorRelatorios, "
                           "MargemEsquerdaRelatorios, MargemDireitaRelatorios, MargemInferiorRelatorios) "
                           "values (1, 'CLÍNICA SÃO LUCAS', 10, 10, 10, 10)"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliNomeFantasia) "
                           "values (10, 'J', 'METALÚRGICA AURORA LTDA', 'AURORA')"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliNomeFantasia) "
                           "values (11, 'J', 'BANCO NORTE S/A', '  ')"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliEmpresa) values (20, 'F', 'ANA SOUZA', 10)"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliEmpresa) values (21, 'F', 'BRUNO LIMA', 11)"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliEmpresa) values (22, 'F', 'CARLA DIAS', 10)"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome, ForNomeFantasia) "
                           "values (30, 'S', 'PAULO REIS', 'DR. PAULO')"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) values (31, 'S', 'LÚCIA MELO')"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) values (32, 'N', 'LABORATÓRIO CENTRAL')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (1, 'AUDIOMETRIA')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (2, 'ACUIDADE VISUAL')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (3, 'HEMOGRAMA COMPLETO')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (4, 'RAIO X DE TÓRAX')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) "
                           "values (5, 'ELETROCARDIOGRAMA EM REPOUSO COM LAUDO')"),
        };
        if (!ExecutaSql(sql, db()))
            return false;
        // One row per attendance. A medico of 0 means no doctor. exames holds TiposExames codes in
        // booking order.
        const struct {
            int numero;
            const char *tipo, *data;
            int medico, paciente, empresa;
            const char *matricula;
            QList<int> exames;
        } atendimentos[] = {
            {1, "C", "2026-02-28 23:59:59", 30, 20, 10, "A-20", {}},
            {2, "C", "2026-03-01 00:00:00", 30, 21, 11, "B-21", {}},
            {3, "C", "2026-03-10 09:30:00", 30, 21, 11, "B-21", {}},
            {4, "E", "2026-03-15 14:00:00", 0, 22, 10, "M-0022", {2}},
            {5, "C", "2026-03-31 23:59:59", 31, 22, 10, "M-0022", {4}},
            {6, "E", "2026-04-01 00:00:00", 30, 21, 11, "B-21", {1}},
            {7, "E", "2026-03-10 09:30:00", 31, 20, 10, "A-20", {1, 3, 5}},
            {-143512, "E", "2026-03-12 10:00:00", 30, 20, 10, "A-20", {2}},
        };
        // Each attendance writes one Consultas row and then one ConsultasExames row per exam. Any
        // failure stops the whole setup.
        for (const auto &a : atendimentos) {
            // A medico of 0 is bound as a null int, QVariant(QMetaType::fromType<int>()), so
            // attendance 4 is stored with no ConsMedico rather than doctor 0.
            if (!ExecutaSqlValores(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, "
                                                  "ConsPaciente, ConsPacienteEmpresa, ConsPacienteEmpresaMatricula) "
                                                  "values (?, ?, ?, ?, ?, ?, ?)"),
                                   {a.numero, QLatin1String(a.tipo), QLatin1String(a.data),
                                    a.medico ? QVariant(a.medico) : QVariant(QMetaType::fromType<int>()), a.paciente,
                                    a.empresa, QLatin1String(a.matricula)},
                                   db()))
                return false;
            // The sequence starts again for each attendance. For example, attendance 7 gets
            // ConsExSeq 1, 2 and 3 for exam types 1, 3 and 5.
            int seq = 0;
            // An exam row takes the attendance's doctor, or 30 when there is none. So attendance 4
            // has no doctor, but its ACUIDADE VISUAL row has ConsExMedico 30.
            for (int e : a.exames)
                if (!ExecutaSqlValores(QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, "
                                                      "ConsExMedico) values (?, ?, ?, ?)"),
                                       {a.numero, ++seq, e, a.medico ? a.medico : 30}, db()))
                    return false;
        }
        // Parameters are loaded after the Parametros row exists, so the report heading and margins
        // come from it. Its result is the result of the whole setup.
        return Parametros::CarregaParametros(db());
    }

    // Releases in reverse order of creation: session, then messenger, then the database they were
    // used with.
    void encerra()
    {
        sessao.reset();
        msg.reset();
        banco.reset();
    }
};
