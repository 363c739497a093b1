/*
 * Qt Test suite driving the medical agenda form TFormAgendaMedica and the RegrasAgenda rules
 * against a real database. init runs before each test: it rebuilds the database with attendance
 * tables and clinic data, enters a user environment with a fixed clock, and replaces the form's
 * static AbreAtendimento hook so opened attendances are only recorded in abertos. Tests store
 * appointments directly with agenda(), open forms through abre(), drive the form's
 * RegistroEditavel, and check rows with valor or RetornaSqlLista. Questions shown to the user are
 * answered by MensageiroRoteiro as set with Responde, and the shown texts are read back from it.
 * cleanup deletes every form opened and clears the hook.
 */
#include "AmbienteTeste.h"
#include "AtendimentoTeste.h"
#include "BancoTeste.h"
#include "CadastroAtendimentos.h"
#include "CampoBusca.h"
#include "ConjuntoRegistros.h"
#include "ExportaRelatorio.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "PaginaFilha.h"
#include "Parametros.h"
#include "DefinicoesTabelas.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "RegrasAgenda.h"
#include "Relogio.h"
#include "Sessao.h"
#include "TFormAgendaMedica.h"
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QTableView>
#include "RoteiroModal.h"
#include "TFormSelTiposExamesConsulta.h"
#include <QTabWidget>
#include "Dialeto.h"
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The medical agenda on both engines: the overlap of two appointments of one doctor, the
// end proposed from the average length, the default filter, an appointment turned into
// an attendance once (priced, opened, given back when the attendance is deleted, refused
// without a patient), two workstations booking the same doctor at the same moment, the
// day's grid and the printed list as a PDF.
class TstAgendaMedica : public QObject
{
    Q_OBJECT
private:
    // Recreated by init before every test function, so each test starts from the same clinic data,
    // with no appointments left over from another test.
    std::unique_ptr<BancoTeste> banco;
    std::unique_ptr<MensageiroRoteiro> msg;
    std::unique_ptr<AmbienteTeste> ambiente;
    // QPointer turns null when a form has already been destroyed, so cleanup deletes only the
    // forms still alive.
    QList<QPointer<QWidget>> telas;
    // Filled only by the hook installed in init, in call order. Opening the same attendance twice
    // therefore appears twice.
    QStringList abertos;   // "E:12" for each attendance the agenda opened
    QSqlDatabase db() const { return banco->db; }
    // The text is trimmed, so checks compare with plain values such as "2" or "C:7".
    QString valor(const QString &sql) const { return RetornaSql(sql, db()).trimmed(); }
    // A default-constructed QSqlDatabase is invalid, so calling abre without an argument uses this
    // test's connection. duasEstacoesMesmoHorario passes a second connection instead.
    TFormAgendaMedica *abre(const QSqlDatabase &d = QSqlDatabase())
    {
        // No parent is given; telas keeps the only reference, and cleanup deletes the form.
        auto *f = new TFormAgendaMedica(nullptr, d.isValid() ? d : db());
        telas << f;
        f->resize(1180, 700);
        f->show();
        // Lets the events queued by show run before the test reads the form.
        QTest::qWait(50);
        return f;
    }
    // An appointment stored directly: "code, type, status, start, end, doctor, patient".
    bool agenda(qint64 cod, const char *tipo, const char *status, const char *inicio, const char *fim, qint64 medico,
                qint64 paciente, const QString &obs = QString())
    {
        // A patient of 0 or less and an empty observation are stored as null, for example in
        // semPacienteNaoConverte. A non-empty observation goes through TextoSQL. The other values
        // are placed in the text as given, with the strings quoted. A negative code makes a
        // temporary row, such as -9 in filtroPadrao.
        return ExecutaSql(QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedTipoAtendimento, AgMedStatus, "
                                         "AgMedDataInicio, AgMedDataFim, AgMedMedico, AgMedPaciente, AgMedObservacao) "
                                         "values (%1, '%2', '%3', '%4', '%5', %6, %7, %8)")
                              .arg(QString::number(cod), QLatin1String(tipo), QLatin1String(status),
                                   QLatin1String(inicio), QLatin1String(fim), QString::number(medico),
                                   paciente > 0 ? QString::number(paciente) : QStringLiteral("null"),
                                   obs.isEmpty() ? QStringLiteral("null") : TextoSQL(obs)),
                          db());
    }
    // Moves the list's current row while reading. The codes are sorted, so comparisons ignore
    // display order; filtroPadrao checks the order separately with VaiPara(0).
    static QList<qint64> listados(TFormAgendaMedica *f)
    {
        ConjuntoRegistros *l = f->Registro()->Lista();
        QList<qint64> r;
        for (int i = 0; i < l->Quantidade(); ++i) {
            l->VaiPara(i);
            r << l->Valor(QStringLiteral("AgMedCod")).toLongLong();
        }
        std::sort(r.begin(), r.end());
        return r;
    }

private slots:
    void init();
    void cleanup();
    void sobreposicao_data();
    void sobreposicao();
    void fimProposto_data();
    void fimProposto();
    void filtroPadrao();
    void novoAgendamento();
    void tipoConsultaSemExames();
    void botoesDeStatus();
    void converteUmaVez();
    void exclusaoDoAtendimentoDevolve();
    void semPacienteNaoConverte();
    void duasEstacoesMesmoHorario();
    void caixasDeCodigo();
    void diaDoMedico();
    void listaEmPdf();
    void fimPropostoNaTela();
    void relogioNaManutencao();
};

void TstAgendaMedica::init()
{
    // Qt Test calls init before each test function, so every test gets a fresh connection under
    // the default name.
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    QVERIFY(AtendimentoTeste::CriaTabelas(db()));
    QVERIFY(AtendimentoTeste::Clinica(db()));
    ambiente = std::make_unique<AmbienteTeste>();
    // User 7 entered here is the value later expected in Usu_Update, as in "C:7" in
    // botoesDeStatus.
    ambiente->Entra(7, 1, QStringLiteral("RECEPCAO"), QStringLiteral("Recepção"));
    ambiente->FixaRelogio();   // 04/03/2026 10:20:30
    msg = std::make_unique<MensageiroRoteiro>();
    abertos.clear();
    // The hook is static on the form class and captures this. It returns nullptr, so no attendance
    // screen is created, and it records "tipo:numero", for example "E:9".
    TFormAgendaMedica::AbreAtendimento = [this](const QString &tipo, const QString &numero) -> QWidget * {
        abertos << tipo + QLatin1Char(':') + numero;
        return nullptr;
    };
}

void TstAgendaMedica::cleanup()
{
    // Forms already destroyed are null and are skipped.
    for (const auto &t : std::as_const(telas))
        if (t) {
            // The attribute is cleared before the explicit delete, so this delete is the only
            // place the form is destroyed.
            t->setAttribute(Qt::WA_DeleteOnClose, false);
            delete t.data();
        }
    telas.clear();
    // Clears the static hook so that no form created later calls a lambda bound to this test's
    // state.
    TFormAgendaMedica::AbreAtendimento = nullptr;
    msg.reset();
    ambiente.reset();
    banco.reset();
}

// Doctor 10 holds 10:00-10:30 (pending) and 12:00-13:00 (done); a temporary row of
// another workstation holds 14:00-15:00.
void TstAgendaMedica::sobreposicao_data()
{
    // Times are HH:mm on 04/03/2026. proprio is the code of the appointment being edited, or -1
    // for a new one. The rows show the rule: intervals that only touch do not overlap (10:30–11:00
    // against 10:00–10:30 gives 0), while a zero-length interval strictly inside does (10:15–10:15
    // gives 1).
    QTest::addColumn<QString>("inicio");
    QTest::addColumn<QString>("fim");
    QTest::addColumn<int>("medico");
    QTest::addColumn<int>("proprio");
    QTest::addColumn<int>("esperado");
    QTest::newRow("começa quando o outro termina") << "10:30" << "11:00" << 10 << -1 << 0;
    QTest::newRow("termina quando o outro começa") << "09:30" << "10:00" << 10 << -1 << 0;
    QTest::newRow("dentro") << "10:15" << "10:45" << 10 << -1 << 1;
    QTest::newRow("cobre o outro") << "09:00" << "11:00" << 10 << -1 << 1;
    QTest::newRow("um minuto a mais no fim") << "09:30" << "10:01" << 10 << -1 << 1;
    QTest::newRow("um minuto antes do fim") << "10:29" << "11:00" << 10 << -1 << 1;
    QTest::newRow("sem duração, dentro") << "10:15" << "10:15" << 10 << -1 << 1;
    QTest::newRow("outro médico") << "10:15" << "10:45" << 11 << -1 << 0;
    QTest::newRow("a edição não conta a si mesma") << "10:15" << "10:45" << 10 << 1 << 0;
    QTest::newRow("realizado não conta") << "12:15" << "12:30" << 10 << -1 << 0;
    QTest::newRow("temporário não conta") << "14:00" << "15:00" << 10 << -1 << 0;
}

void TstAgendaMedica::sobreposicao()
{
    QFETCH(QString, inicio);
    QFETCH(QString, fim);
    QFETCH(int, medico);
    QFETCH(int, proprio);
    QFETCH(int, esperado);
    // Each row stores the same three appointments for doctor 10: code 1 pending, code 2 done ("R")
    // and code -3 temporary. Only code 1 is expected to be counted.
    QVERIFY(agenda(1, "C", "P", "2026-03-04 10:00:00", "2026-03-04 10:30:00", 10, 1));
    QVERIFY(agenda(2, "C", "R", "2026-03-04 12:00:00", "2026-03-04 13:00:00", 10, 1));
    QVERIFY(agenda(-3, "C", "P", "2026-03-04 14:00:00", "2026-03-04 15:00:00", 10, 1));
    const QDate d(2026, 3, 4);
    // proprio excludes the appointment being edited. The row that passes 1 while overlapping
    // appointment 1 expects 0.
    const auto n = RegrasAgenda::Sobrepostos(db(), medico, QDateTime(d, QTime::fromString(inicio, QStringLiteral("HH:mm"))),
                                             QDateTime(d, QTime::fromString(fim, QStringLiteral("HH:mm"))), proprio);
    // An empty optional fails the test before any count is compared.
    QVERIFY(n.has_value());
    QCOMPARE(*n, esperado);
}

void TstAgendaMedica::fimProposto_data()
{
    // Worked values: 10:45 plus 90 minutes gives 12:15, and 31/03 23:30 plus 45 minutes gives
    // 01/04 00:15. With 0 minutes the end equals the start without its seconds, so 10:00:40 gives
    // 10:00.
    QTest::addColumn<QDateTime>("inicio");
    QTest::addColumn<int>("minutos");
    QTest::addColumn<QDateTime>("fim");
    const QDate d(2026, 3, 4);
    QTest::newRow("20 min") << QDateTime(d, QTime(10, 50)) << 20 << QDateTime(d, QTime(11, 10));
    QTest::newRow("90 min") << QDateTime(d, QTime(10, 45)) << 90 << QDateTime(d, QTime(12, 15));
    QTest::newRow("passa da meia-noite") << QDateTime(d, QTime(23, 50)) << 20 << QDateTime(d.addDays(1), QTime(0, 10));
    QTest::newRow("fim do mês") << QDateTime(QDate(2026, 3, 31), QTime(23, 30)) << 45
                                << QDateTime(QDate(2026, 4, 1), QTime(0, 15));
    QTest::newRow("sem tempo médio") << QDateTime(d, QTime(10, 0, 40)) << 0 << QDateTime(d, QTime(10, 0));
}

void TstAgendaMedica::fimProposto()
{
    QFETCH(QDateTime, inicio);
    QFETCH(int, minutos);
    QFETCH(QDateTime, fim);
    QCOMPARE(RegrasAgenda::FimProposto(inicio, minutos), fim);
}

// Today's appointments, tomorrow's pending ones and every earlier one not done, for
// every doctor; with a doctor, only his.
void TstAgendaMedica::filtroPadrao()
{
    // The fixed clock is 04/03/2026. The expected list {1, 2, 3, 5, 8} leaves out 4 (tomorrow but
    // confirmed), 6 (past and done), 7 (two days ahead) and -9 (temporary).
    QVERIFY(agenda(1, "C", "P", "2026-03-04 09:00:00", "2026-03-04 09:30:00", 10, 1));   // today
    QVERIFY(agenda(2, "C", "R", "2026-03-04 15:00:00", "2026-03-04 15:30:00", 10, 1));   // today, done
    QVERIFY(agenda(3, "C", "P", "2026-03-05 10:00:00", "2026-03-05 10:30:00", 10, 1));   // tomorrow, pending
    QVERIFY(agenda(4, "C", "C", "2026-03-05 11:00:00", "2026-03-05 11:30:00", 10, 1));   // tomorrow, confirmed
    QVERIFY(agenda(5, "C", "C", "2026-02-20 08:00:00", "2026-02-20 08:30:00", 10, 1));   // past, not done
    QVERIFY(agenda(6, "C", "R", "2026-02-20 09:00:00", "2026-02-20 09:30:00", 10, 1));   // past, done
    QVERIFY(agenda(7, "C", "P", "2026-03-06 09:00:00", "2026-03-06 09:30:00", 10, 1));   // in two days
    QVERIFY(agenda(8, "C", "P", "2026-03-04 16:00:00", "2026-03-04 16:30:00", 11, 2));   // today, other doctor
    QVERIFY(agenda(-9, "C", "P", "2026-03-04 11:00:00", "2026-03-04 11:30:00", 10, 1));  // being created
    auto *f = abre();
    QCOMPARE(f->CaixaDe()->text(), QStringLiteral("04/03/2026"));
    QCOMPARE(f->CaixaHoraAte()->text(), QStringLiteral("23:59"));
    QCOMPARE(listados(f), (QList<qint64>{1, 2, 3, 5, 8}));
    // ordered by start
    f->Registro()->Lista()->VaiPara(0);
    // VaiPara(0) is the earliest start, which is appointment 5 on 20/02.
    QCOMPARE(f->CodigoAtual(), 5);
    // The doctor is typed into the filter box, and the new filter takes effect only through
    // Filtrar.
    f->FiltroMedico()->Codigo()->setText(QStringLiteral("11"));
    QVERIFY(f->Filtrar());
    QCOMPARE(listados(f), (QList<qint64>{8}));
    // a period further on adds its appointments
    f->FiltroMedico()->Codigo()->clear();
    // Extending the end to 06/03 brings in 4 and 7. The rule still excludes 6 (done) and -9
    // (temporary).
    f->CaixaAte()->setText(QStringLiteral("06/03/2026"));
    QVERIFY(f->Filtrar());
    QCOMPARE(listados(f), (QList<qint64>{1, 2, 3, 4, 5, 7, 8}));
}

// A new appointment: the end proposed from the average length, its code allocated once
// (temporary, then maximum + 1 with its booked exams moved), the overlap refused.
void TstAgendaMedica::novoAgendamento()
{
    QVERIFY(agenda(4, "E", "P", "2026-03-04 15:00:00", "2026-03-04 15:30:00", 10, 2));
    auto *f = abre();
    RegistroEditavel *r = f->Registro();
    // Incluir gives the new record a temporary code. The exams chosen below are stored under that
    // code before any save.
    QVERIFY(r->Incluir());
    QVERIFY(r->CodigoTemporario());
    const qint64 temporario = r->Codigo();
    // 15:10–15:40 overlaps appointment 4 of doctor 10 (15:00–15:30, pending), so the first Gravar
    // must be refused.
    r->DefineValor(QStringLiteral("AgMedDataInicio"), QDateTime(QDate(2026, 3, 4), QTime(15, 10)));
    r->DefineValor(QStringLiteral("AgMedDataFim"), QDateTime(QDate(2026, 3, 4), QTime(15, 40)));
    r->DefineValor(QStringLiteral("AgMedMedico"), 10);
    r->DefineValor(QStringLiteral("AgMedPaciente"), 1);
    r->DefineValor(QStringLiteral("AgMedTipoAtendimento"), QStringLiteral("E"));
    // "Selecionar exames": the exam-type dialog, AUDIOMETRIA and RAIO X TORAX marked
    QStringList vistos;
    // The handler runs on the next exam-type dialog to open. It records column 1 of each row,
    // toggles rows 1 and 3, which are AUDIOMETRIA and RAIO X TORAX in the listed order, and
    // confirms.
    QuandoModal<TFormSelTiposExamesConsulta>([&vistos](TFormSelTiposExamesConsulta *d) {
        for (int i = 0; i < d->Linhas(); ++i)
            vistos << d->Grade()->model()->index(i, 1).data().toString();
        d->Alterna(1);
        d->Alterna(3);
        d->findChild<QPushButton *>(QStringLiteral("BtnSelecionar"))->click();
    });
    auto *selecionar = f->findChild<QPushButton *>(QStringLiteral("btSelecionarExames"));
    QVERIFY(selecionar && selecionar->isEnabled());
    selecionar->click();
    QCOMPARE(vistos, (QStringList{QStringLiteral("ACUIDADE VISUAL"), QStringLiteral("AUDIOMETRIA"),
                                  QStringLiteral("HEMOGRAMA"), QStringLiteral("RAIO X TORAX")}));
    QCOMPARE(f->Exames()->Registro()->Lista()->Quantidade(), 2);
    QCOMPARE(valor(QStringLiteral("select count(*) from AgendaMedicaExames where AgMedCod = %1").arg(temporario)),
             QStringLiteral("2"));
    // another workstation saves an appointment meanwhile: the booked exams stay with ours
    QVERIFY(agenda(5, "C", "P", "2026-03-06 08:00:00", "2026-03-06 08:30:00", 11, 2));
    QVERIFY(!r->Gravar());
    QVERIFY(msg->Textos().contains(QStringLiteral("Já existe um agendamento para este médico entre o período informado.")));
    // 15:30–16:00 only touches the end of appointment 4, which the overlap rule allows.
    r->DefineValor(QStringLiteral("AgMedDataInicio"), QDateTime(QDate(2026, 3, 4), QTime(15, 30)));
    r->DefineValor(QStringLiteral("AgMedDataFim"), QDateTime(QDate(2026, 3, 4), QTime(16, 0)));
    QVERIFY(r->Gravar());
    QCOMPARE(r->Codigo(), 6);
    QCOMPARE(valor(QStringLiteral("select count(*) from AgendaMedica where AgMedCod < 0")), QStringLiteral("0"));
    // RetornaSqlLista puts the separator after each value, hence the trailing comma. "1,3," shows
    // both exams moved to code 6 in booking order.
    QCOMPARE(RetornaSqlLista(QStringLiteral("select TECodigo from AgendaMedicaExames where AgMedCod = 6 order by "
                                            "AgMedExSeq"),
                             QStringLiteral(","), db()),
             QStringLiteral("1,3,"));
    QCOMPARE(valor(QStringLiteral("select count(*) from AgendaMedicaExames where AgMedCod = 5")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select AgMedStatus from AgendaMedica where AgMedCod = 6")), QStringLiteral("P"));
    // deleting it takes its booked exams in the same unit
    QVERIFY(r->Lista()->Localiza(QStringLiteral("AgMedCod"), 6));
    // Answers yes to the deletion question asked by Excluir.
    msg->Responde(true);
    QVERIFY(r->Excluir());
    QCOMPARE(valor(QStringLiteral("select count(*) from AgendaMedica where AgMedCod = 6")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from AgendaMedicaExames")), QStringLiteral("0"));
}

// Choosing "Consulta" for an appointment with booked exams asks first: No keeps "Exame"
// and the exams, Yes deletes them. A new appointment cancelled before its first save
// leaves no booked exams, and never touches another appointment's.
void TstAgendaMedica::tipoConsultaSemExames()
{
    // Appointment 1 belongs to another doctor. Its exam, type 4, must survive everything this test
    // does to the new record.
    QVERIFY(agenda(1, "E", "P", "2026-03-05 08:00:00", "2026-03-05 08:30:00", 11, 2));
    QVERIFY(ExecutaSql(QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (1, 1, 4)"),
                       db()));
    auto *f = abre();
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Incluir());
    r->DefineValor(QStringLiteral("AgMedTipoAtendimento"), QStringLiteral("E"));
    // Books exam types 1 and 2 under the unsaved record's temporary code.
    QVERIFY(RegrasAtendimento::LancaExames(db(), RegrasAtendimento::Origem::Agenda, r->Codigo(), 0, -1,
                                           Relogio::Agora(), {1, 2}));
    f->Exames()->Registro()->AcompanhaPai(true);
    QCOMPARE(f->Exames()->Registro()->Lista()->Quantidade(), 2);
    const QString tipo = QStringLiteral("AgMedTipoAtendimento");
    // With No, leaving the field puts the type back to "E" and keeps both exams. aoSairDoCampo
    // stands in for the user leaving the field.
    msg->Responde(false);
    r->DefineValor(tipo, QStringLiteral("C"));
    r->Definicao().aoSairDoCampo(*r, tipo);
    QCOMPARE(r->Texto(tipo), QStringLiteral("E"));
    QCOMPARE(f->Exames()->Registro()->Lista()->Quantidade(), 2);
    QVERIFY(msg->Textos().last().startsWith(QStringLiteral("Não é permitido adicionar exames para Consultas.")));
    // With Yes, the type becomes "C" and the booked exams are deleted.
    msg->Responde(true);
    r->DefineValor(tipo, QStringLiteral("C"));
    r->Definicao().aoSairDoCampo(*r, tipo);
    QCOMPARE(r->Texto(tipo), QStringLiteral("C"));
    QCOMPARE(f->Exames()->Registro()->Lista()->Quantidade(), 0);
    r->DefineValor(tipo, QStringLiteral("E"));
    QVERIFY(RegrasAtendimento::LancaExames(db(), RegrasAtendimento::Origem::Agenda, r->Codigo(), 0, -1,
                                           Relogio::Agora(), {3}));
    // Discarding the new record after a third booking must remove that booking too. Only "1/4" and
    // appointment 1 remain.
    msg->Responde(true);
    QVERIFY(r->Descartar());
    QCOMPARE(RetornaSqlLista(QStringLiteral("select AgMedCod || '/' || TECodigo from AgendaMedicaExames"),
                             QStringLiteral(","), db()),
             QStringLiteral("1/4,"));
    QCOMPARE(valor(QStringLiteral("select count(*) from AgendaMedica")), QStringLiteral("1"));
}

// "Confirmado" and "Pendente": the right "A", a question, the status written with the
// user; a row that already has the status is left alone without a question.
void TstAgendaMedica::botoesDeStatus()
{
    QVERIFY(agenda(1, "C", "P", "2026-03-04 09:00:00", "2026-03-04 09:30:00", 10, 1));
    auto *f = abre();
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("AgMedCod"), 1));
    // The row is already pending, so the call returns false without asking anything.
    QVERIFY(!f->MudaStatus(QStringLiteral("P")));
    QVERIFY(msg->mensagens.isEmpty());
    msg->Responde(false);
    // With No, nothing is written and the status stays "P".
    QVERIFY(!f->MudaStatus(QStringLiteral("C")));
    QCOMPARE(valor(QStringLiteral("select AgMedStatus from AgendaMedica")), QStringLiteral("P"));
    msg->Responde(true);
    QVERIFY(f->MudaStatus(QStringLiteral("C")));
    QCOMPARE(msg->Textos().last(), QStringLiteral("Confirma alteração do Status para \"Confirmado\"?"));
    QCOMPARE(valor(QStringLiteral("select AgMedStatus || ':' || Usu_Update from AgendaMedica")), QStringLiteral("C:7"));
    QCOMPARE(f->CodigoAtual(), 1);
    QCOMPARE(f->Registro()->Lista()->Valor(QStringLiteral("StatusTexto")).toString(), QStringLiteral("Confirmado"));
    // The rights check asked for "A" on this screen name.
    QVERIFY(ambiente->direitos.pedidos.contains(QStringLiteral("Agenda: Médica|A")));
}

// "Exame" twice: one exam attendance, its exams priced from the company's and the
// doctor's tables, the appointment done and linked; the second press opens the same one.
void TstAgendaMedica::converteUmaVez()
{
    // The observation "ADMISSIONAL" is expected to become the attendance's ConsDescricao.
    QVERIFY(agenda(1, "E", "C", "2026-03-04 09:00:00", "2026-03-04 09:30:00", 10, 1, QStringLiteral("ADMISSIONAL")));
    // Consultation 8 already exists, so the exam attendance generated here is numbered 9.
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (1, 1, 1)"),
                                   QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (1, 2, 2)"),
                                   QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPaciente) "
                                                  "values (8, 'C', '2026-03-01 08:00:00', 2)")},
                       db()));
    auto *f = abre();
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("AgMedCod"), 1));
    QVERIFY(f->BotaoExame()->isVisibleTo(f));
    QVERIFY(!f->BotaoConsulta()->isVisibleTo(f));
    QVERIFY(f->GeraAtendimento(QStringLiteral("E")));
    // The second press finds the link stored by the first and opens attendance 9 again instead of
    // creating one.
    QVERIFY(f->GeraAtendimento(QStringLiteral("E")));
    QCOMPARE(abertos, (QStringList{QStringLiteral("E:9"), QStringLiteral("E:9")}));
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas where ConsTipo = 'E'")), QStringLiteral("1"));
    QCOMPARE(valor(QStringLiteral("select ConsMedico || ':' || ConsPaciente || ':' || ConsPacienteEmpresa || ':' || "
                                  "ConsPacienteEmpresaMatricula || ':' || ConsDescricao || ':' || ConsFormaCobranca "
                                  "from Consultas where ConsNumero = 9")),
             QStringLiteral("10:1:50:M-77:ADMISSIONAL:A"));
    // Two exam lines are expected, one per booked exam in booking order.
    QCOMPARE(AtendimentoTeste::Linhas(db(), 9),
             QStringLiteral("1:1:10:50.00:0.00:50.00:20.00:200.00 2:2:10:40.00:0.00:40.00:15.00:150.00"));
    // The status becomes done ("R"), the previous status "C" is kept, the appointment is linked to
    // exam 9, and user 7 is recorded.
    QCOMPARE(valor(QStringLiteral("select AgMedStatus || ':' || AgMedStatusAnterior || ':' || NroExame || ':' || "
                                  "Usu_Update from AgendaMedica where AgMedCod = 1")),
             QStringLiteral("R:C:9:7"));
    // the list follows: the row is done now
    QCOMPARE(f->CodigoAtual(), 1);
    QCOMPARE(f->Registro()->Lista()->Valor(QStringLiteral("StatusTexto")).toString(), QStringLiteral("Realizado"));
    // an exam appointment never becomes a consultation
    QVERIFY(!f->GeraAtendimento(QStringLiteral("C")));
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas")), QStringLiteral("2"));
}

// Deleting the attendance made from an appointment gives the appointment back its
// status; "Exame" then makes a new one.
void TstAgendaMedica::exclusaoDoAtendimentoDevolve()
{
    QVERIFY(agenda(1, "E", "C", "2026-03-04 09:00:00", "2026-03-04 09:30:00", 10, 1));
    QVERIFY(ExecutaSql(QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (1, 1, 3)"),
                       db()));
    auto *f = abre();
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("AgMedCod"), 1));
    // No Consultas rows exist yet, so the generated attendance is number 1, the number opened
    // below.
    QVERIFY(f->GeraAtendimento(QStringLiteral("E")));
    auto *ex = new TFormExames(nullptr, db());
    telas << ex;
    ex->show();
    ex->MostraNumero(QStringLiteral("1"));
    QCOMPARE(ex->Registro()->Codigo(), 1);
    msg->Responde(true);
    QVERIFY(ex->Registro()->Excluir());
    // Deleting the attendance restores the previous status "C" and clears the link.
    QCOMPARE(valor(QStringLiteral("select AgMedStatus || ':' || coalesce(cast(NroExame as varchar(10)), '-') from "
                                  "AgendaMedica where AgMedCod = 1")),
             QStringLiteral("C:-"));
    // Refilters so the list reflects the restored status before converting again.
    QVERIFY(f->Filtrar());
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("AgMedCod"), 1));
    QVERIFY(f->GeraAtendimento(QStringLiteral("E")));
    // Attendance 1 was deleted, so the new attendance is numbered 1 again.
    QCOMPARE(abertos.last(), QStringLiteral("E:1"));
    QCOMPARE(AtendimentoTeste::Linhas(db(), 1), QStringLiteral("1:3:10:80.00:0.00:80.00:0.00:0.00"));
}

// Without a patient nothing is created nor marked; the user is told why.
void TstAgendaMedica::semPacienteNaoConverte()
{
    // A patient of 0 stores a null patient, so only the observation identifies the row.
    QVERIFY(agenda(1, "C", "P", "2026-03-04 09:00:00", "2026-03-04 09:30:00", 10, 0, QStringLiteral("REUNIÃO CLÍNICA")));
    auto *f = abre();
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("AgMedCod"), 1));
    QVERIFY(!f->GeraAtendimento(QStringLiteral("C")));
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Informe o Paciente do agendamento antes de gerar o atendimento.")});
    QVERIFY(abertos.isEmpty());
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas")), QStringLiteral("0"));
    // Status, previous status and link are all unchanged.
    QCOMPARE(valor(QStringLiteral("select AgMedStatus || ':' || coalesce(AgMedStatusAnterior, '-') || ':' || "
                                  "coalesce(cast(NroConsulta as varchar(10)), '-') from AgendaMedica")),
             QStringLiteral("P:-:-"));
}

// Two workstations, each with its own connection, book doctor 10 from 10:00 to 10:30:
// the second passed the early check before the first saved, and is refused inside its
// own unit. Exactly one appointment is stored.
void TstAgendaMedica::duasEstacoesMesmoHorario()
{
    // This existing appointment of doctor 10 with patient 1 makes b's save ask the
    // doctor-and-patient question, which gives the moment to interleave a's save.
    QVERIFY(agenda(1, "C", "P", "2026-03-04 17:00:00", "2026-03-04 17:30:00", 10, 1));
    // A separate connection stands for the second workstation, so each form saves in its own unit.
    const QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("estacao2"));
    QVERIFY(outra.isOpen());
    auto *a = abre();
    auto *b = abre(outra);
    auto preenche = [](TFormAgendaMedica *f, qint64 paciente) {
        RegistroEditavel *r = f->Registro();
        r->Incluir();
        r->DefineValor(QStringLiteral("AgMedDataInicio"), QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
        r->DefineValor(QStringLiteral("AgMedDataFim"), QDateTime(QDate(2026, 3, 4), QTime(10, 30)));
        r->DefineValor(QStringLiteral("AgMedMedico"), 10);
        r->DefineValor(QStringLiteral("AgMedPaciente"), paciente);
        r->DefineValor(QStringLiteral("AgMedTipoAtendimento"), QStringLiteral("C"));
    };
    preenche(a, 2);
    preenche(b, 1);
    // b's patient already has an appointment with the doctor: while b is asked about it,
    // a saves the same period
    bool aGravou = false;
    // aoMostrar runs while the message is shown. a saves once, after b has passed its early
    // overlap check but before b's unit stores anything.
    msg->aoMostrar = [&](const MensageiroRoteiro::Mensagem &m) {
        if (m.texto.startsWith(QStringLiteral("Já existe um agendamento para este médico e paciente")) && !aGravou) {
            aGravou = true;
            QVERIFY(a->Registro()->Gravar());
        }
    };
    // Yes lets b go past the question; the refusal must then come from the check inside b's own
    // unit.
    msg->Responde(true);
    QVERIFY(!b->Registro()->Gravar());
    QVERIFY(aGravou);
    QVERIFY(msg->Textos().contains(QStringLiteral("Já existe um agendamento para este médico entre o período informado.")));
    // b stays in insert mode after the refusal, so its data is not lost.
    QCOMPARE(b->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    QCOMPARE(valor(QStringLiteral("select count(*) from AgendaMedica where AgMedCod > 0 and AgMedMedico = 10 and "
                                  "AgMedDataInicio = '2026-03-04 10:00:00'")),
             QStringLiteral("1"));
    // The stored appointment is a's, with patient 2.
    QCOMPARE(valor(QStringLiteral("select AgMedPaciente from AgendaMedica where AgMedCod > 0 and AgMedDataInicio = "
                                  "'2026-03-04 10:00:00'")),
             QStringLiteral("2"));
    // Cleared before Descartar, because the handler captures locals of this function.
    msg->aoMostrar = nullptr;
    msg->Responde(true);
    QVERIFY(b->Registro()->Descartar());
}

// The doctor box of the filter takes whole numbers only, typed or pasted.
void TstAgendaMedica::caixasDeCodigo()
{
    auto *f = abre();
    QLineEdit *e = f->FiltroMedico()->Codigo();
    e->setFocus();
    // Typed non-digits are dropped one by one: "1'0;x" becomes "10".
    QTest::keyClicks(e, QStringLiteral("1'0;x"));
    QCOMPARE(e->text(), QStringLiteral("10"));
    e->clear();
    // A pasted text with any non-digit is rejected whole, leaving the box empty rather than "101".
    QGuiApplication::clipboard()->setText(QStringLiteral("10) or (1=1"));
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->text(), QString());
}

// The day of one doctor: a block per appointment of that day, coloured by status; a
// click chooses the row of the list.
void TstAgendaMedica::diaDoMedico()
{
    // Appointment 4 belongs to doctor 11 and must not appear in doctor 10's day.
    QVERIFY(agenda(1, "C", "P", "2026-03-04 08:00:00", "2026-03-04 08:30:00", 10, 1));
    QVERIFY(agenda(2, "E", "C", "2026-03-04 09:00:00", "2026-03-04 10:00:00", 10, 2));
    // With no patient, the block shows the observation, "REUNIÃO".
    QVERIFY(agenda(3, "C", "R", "2026-03-04 14:00:00", "2026-03-04 14:20:00", 10, 0, QStringLiteral("REUNIÃO")));
    QVERIFY(agenda(4, "C", "P", "2026-03-04 09:00:00", "2026-03-04 09:30:00", 11, 2));
    auto *f = abre();
    f->FiltroMedico()->Codigo()->setText(QStringLiteral("10"));
    QVERIFY(f->Filtrar());
    GradeDiaAgenda *d = f->Dia();
    QCOMPARE(d->Dia(), QDate(2026, 3, 4));
    QStringList b;
    for (const auto &x : d->Blocos())
        b << QStringLiteral("%1:%2:%3").arg(x.codigo).arg(x.status, x.texto);
    QCOMPARE(b, (QStringList{QStringLiteral("1:P:ANA SOUZA"), QStringLiteral("2:C:BRUNO LIMA"),
                             QStringLiteral("3:R:REUNIÃO")}));
    const QRect r2 = d->RetanguloDe(2), r1 = d->RetanguloDe(1), r3 = d->RetanguloDe(3);
    QVERIFY(!r2.isEmpty());
    // Blocks are stacked by start time; the 60-minute block is taller than the 30-minute one.
    QVERIFY(r1.bottom() < r2.top() && r2.bottom() < r3.top());
    QVERIFY(r2.height() > r1.height());
    QTest::mouseClick(d, Qt::LeftButton, {}, r2.center());
    QCOMPARE(f->CodigoAtual(), 2);
    QCOMPARE(d->Escolhido(), 2);
    // A double click opens the maintenance page on that appointment.
    QTest::mouseDClick(d, Qt::LeftButton, {}, r3.center());
    QCOMPARE(f->Paginas()->currentWidget(), f->PaginaManutencao());
    QCOMPARE(f->Registro()->Codigo(), 3);
}

// "AGENDA MÉDICA" as the person gets it: the filter line, each appointment with its
// exams, phones and observation, the count.
void TstAgendaMedica::listaEmPdf()
{
    // The PDF is checked through the text that pdftotext extracts from it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(agenda(1, "E", "P", "2026-03-04 08:00:00", "2026-03-04 08:30:00", 10, 1, QStringLiteral("JEJUM DE 8 HORAS")));
    QVERIFY(agenda(2, "C", "C", "2026-03-04 09:00:00", "2026-03-04 09:30:00", 11, 2));
    QVERIFY(ExecutaSql(QStringLiteral("insert into AgendaMedicaExames (AgMedCod, AgMedExSeq, TECodigo) values (1, 1, 2)"),
                       db()));
    auto *f = abre();
    f->FiltroMedico()->Codigo()->setText(QStringLiteral("10"));
    // Fills in the doctor's name, which the filter line prints as "Médico DR. PAULO".
    f->FiltroMedico()->AtualizaNome();
    QVERIFY(f->Filtrar());
    auto r = f->MontaRelatorio();
    QVERIFY(r.has_value());
    // A fixed emission time, so the "Emitido em" line is predictable.
    r->emitidoEm = QDateTime(QDate(2026, 3, 4), QTime(10, 21));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("agenda.pdf"));
    // ExportaPdf is expected to return an empty string on success.
    QCOMPARE(ExportaPdf(*r, arquivo), QString());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    // the PDF's font joins "fi" into one glyph
    const QString t = QString::fromUtf8(p.readAllStandardOutput()).replace(QChar(0xFB01), QStringLiteral("fi"));
    for (const QString &s : {QStringLiteral("AGENDA MÉDICA"),
                             QStringLiteral("Filtrada por : Data e hora inicio 04/03/2026 00:00; Data e hora fim "
                                            "04/03/2026 23:59; Médico DR. PAULO;"),
                             QStringLiteral("04/03/2026 08:00"), QStringLiteral("04/03/2026 08:30"),
                             QStringLiteral("Pendente"), QStringLiteral("ANA SOUZA"), QStringLiteral("HEMOGRAMA;"),
                             QStringLiteral("(19)3234-5678"), QStringLiteral("JEJUM DE 8 HORAS"),
                             QStringLiteral("Foram encontrados 1 agendamentos."), QStringLiteral("Emitido em : 04/03/2026")})
        QVERIFY2(t.contains(s), qPrintable(s + QStringLiteral("\n---\n") + t));
    // Doctor 11's appointment is outside the filter.
    QVERIFY(!t.contains(QStringLiteral("BRUNO LIMA")));
    // nothing listed: nothing printed
    f->FiltroMedico()->Codigo()->setText(QStringLiteral("11"));
    f->CaixaDe()->setText(QStringLiteral("01/01/2020"));
    f->CaixaAte()->setText(QStringLiteral("01/01/2020"));
    // Every row becomes done, and the filter for doctor 11 on 01/01/2020 matches nothing, so no
    // report is built and the user is told.
    QVERIFY(ExecutaSql(QStringLiteral("update AgendaMedica set AgMedStatus = 'R'"), db()));
    QVERIFY(f->Filtrar());
    msg->Limpa();
    QVERIFY(!f->MontaRelatorio().has_value());
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Nenhuma informação encontrada.")});
}

// The screen proposes the end from the average length of the settings: at creation, and
// when the start is left (crossing midnight into the next day).
void TstAgendaMedica::fimPropostoNaTela()
{
    // The settings tables are created only here, with an average length of 20 minutes.
    QVERIFY(CriaTabelaDefinida(QStringLiteral("Parametros"), db()));
    QVERIFY(CriaTabelaDefinida(QStringLiteral("ParametrosVestalia"), db()));
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into Parametros (ParamSeq, UltimaVersao) values (1, '1')"),
                                   QStringLiteral("insert into ParametrosVestalia (TempoMedioAgendaMedica) values (20)")},
                       db()));
    QVERIFY(Parametros::CarregaParametros(db()));
    QCOMPARE(Parametros::TempoMedioAgendaMedica(), 20);
    auto *f = abre();
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Incluir());
    // Incluir proposes the clock time without seconds, 10:20:30 giving 10:20, and an end 20
    // minutes later.
    QCOMPARE(r->Valor(QStringLiteral("AgMedDataInicio")).toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(10, 20)));
    QCOMPARE(r->Valor(QStringLiteral("AgMedDataFim")).toDateTime(), QDateTime(QDate(2026, 3, 4), QTime(10, 40)));
    r->DefineValor(QStringLiteral("AgMedDataInicio"), QDateTime(QDate(2026, 3, 4), QTime(23, 50)));
    // Leaving the start field at 23:50 proposes 00:10 on the next day.
    r->Definicao().aoSairDoCampo(*r, QStringLiteral("AgMedDataInicio"));
    QCOMPARE(r->Valor(QStringLiteral("AgMedDataFim")).toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(0, 10)));
    msg->Responde(true);
    QVERIFY(r->Descartar());
}

// Page "Manutenção" shows a running clock of the workstation's time.
void TstAgendaMedica::relogioNaManutencao()
{
    auto *f = abre();
    QLabel *relogio = f->RelogioTela();
    QVERIFY(relogio);
    QVERIFY(f->PaginaManutencao()->isAncestorOf(relogio));
    // Two spaces separate the date from the time.
    QCOMPARE(relogio->text(), QStringLiteral("04/03/2026  10:20:30"));
    ambiente->FixaRelogio(QDateTime(QDate(2026, 3, 4), QTime(11, 0, 5)));
    // The label must follow the new time within 3 s with no other action.
    QTRY_COMPARE_WITH_TIMEOUT(relogio->text(), QStringLiteral("04/03/2026  11:00:05"), 3000);
}

// QTEST_MAIN creates the QApplication the widgets need; the moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstAgendaMedica)
#include "tst_agenda_medica.moc"
