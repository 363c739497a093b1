/*
 * Qt Test suite that drives the consultation (TFormConsultas) and exam (TFormExames) attendance
 * forms and checks each result by querying the test database. Before every test function, init
 * builds a fresh database with tables and clinic data, logs in user 7 with a fixed clock, and
 * installs a scripted messenger, a temporary folder and a recording launcher. Each test opens
 * forms through abre, which tracks them in telas, and works the RegistroEditavel behind a form
 * (Incluir, DefineValor, aoSairDoCampo, Gravar, Excluir). Answers to confirmations are queued on
 * msg before the action that asks them, and the shown texts are read back afterwards. After every
 * test, cleanup deletes the tracked forms first, then clears the global hooks and releases the
 * helpers, with the database last.
 */
#include "AmbienteTeste.h"
#include "AtendimentoTeste.h"
#include "BancoTeste.h"
#include "CadastroAtendimentos.h"
#include "ConjuntoRegistros.h"
#include "ExportaRelatorio.h"
#include "GanchosAcesso.h"
#include "GuiaExames.h"
#include "Lancador.h"
#include "MensageiroRoteiro.h"
#include "NFuncoesADO.h"
#include "PaginaFilha.h"
#include "ModeloRegistros.h"
#include "Prontuario.h"
#include "Relogio.h"
#include "TFormProntuario.h"
#include "TextosTelas.h"
#include "RegistroEditavel.h"
#include "RoteiroModal.h"
#include "Configuracoes.h"
#include "Sessao.h"
#include "TFormSelTiposExamesConsulta.h"
#include "TFrameDBToolBar.h"
#include "TFormSel.h"
#include "PesquisaLista.h"
#include "PainelPesquisa.h"
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QLineEdit>
#include <QToolButton>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace RegrasAtendimento;

// The consultation and exam attendance screens on both engines: a new attendance
// stored under a temporary number and removed whole when cancelled, its exams and
// files moved to the definitive number by the save, the exam-type dialog, deletion in
// one unit with the appointment given back, the right to edit asked before anything is
// stored, two workstations creating at the same moment, the discount of an exam row,
// the date and time boxes, and the exam guide as a PDF.
class TstAtendimentos : public QObject
{
    Q_OBJECT
private:
    // Test database holding the default connection; db() hands out its handle, and it is released
    // last in cleanup, after every form using it is gone.
    std::unique_ptr<BancoTeste> banco;
    // Scripted messenger: Responde sets the answer to a confirmation before the action that asks
    // it, Textos returns the messages shown so far, and Limpa empties that record so a later exact
    // comparison sees only new texts.
    std::unique_ptr<MensageiroRoteiro> msg;
    // Logged-in environment; direitos.recusadas lists rights to refuse as "screen|letter", and
    // direitos.pedidos records every right the code asked for, in order.
    std::unique_ptr<AmbienteTeste> ambiente;
    // Temporary folder for files to attach, the exported guide and the exam storage subfolder;
    // everything in it disappears when it is reset.
    std::unique_ptr<QTemporaryDir> pasta;
    // Records the addresses handed to the desktop for opening (enderecos), so opening an
    // attachment launches nothing and can be checked.
    std::unique_ptr<LancadorGravador> lancador;
    // Guarded pointers: a form already deleted elsewhere reads as null and cleanup skips it
    // instead of deleting it twice.
    QList<QPointer<QWidget>> telas;
    QSqlDatabase db() const { return banco->db; }
    // Runs a single-value query and trims the text, so counts and concatenations are compared as
    // strings such as "0" or "C:-:7".
    QString valor(const QString &sql) const { return RetornaSql(sql, db()).trimmed(); }
    template <class T>
    T *abre(const QSqlDatabase &d = QSqlDatabase())
    {
        // A default-constructed (invalid) connection means the shared test database;
        // consultasDeDuasEstacoes passes its second connection instead. The short wait lets
        // pending show events run before the test drives the form.
        auto *f = new T(nullptr, d.isValid() ? d : db());
        telas << f;
        f->show();
        QTest::qWait(50);
        return f;
    }
    // A new attendance with patient 1 (and doctor 10 for a consultation).
    static bool novo(TFormAtendimento *f, qint64 medico = 10);
    // Writes the content into the temporary folder and returns the full path, or an empty string
    // when the file cannot be opened.
    QString arquivo(const QString &nome, const QByteArray &conteudo);
    static int contaNegativos(const QSqlDatabase &d, const QString &tabela)
    {
        // Counts rows still stored under a temporary (negative) attendance number in a table that
        // has ConsNumero.
        return RetornaSql(QStringLiteral("select count(*) from %1 where ConsNumero < 0").arg(tabela), d).trimmed().toInt();
    }

private slots:
    void init();
    void cleanup();
    void canceladaNaoDeixaLinhas();
    void gravadaLevaExamesEArquivos();
    void semDireitoDeAlterarNadaGrava();
    void dialogoDeTiposExames();
    void exclusaoDevolveAgenda();
    void consultasDeDuasEstacoes();
    void conferenciasDaGravacao();
    void descontoNaTela();
    void dataEHora_data();
    void dataEHora();
    void guiaEmPdf();
    void abertoPorNumero();
    void solicitarEExcluirExame();
    void medicoExecutantePelaTela();
};

// Runs before each test function, so every test starts from an empty attendance history and its
// own logged-in user and folders.
void TstAtendimentos::init()
{
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    QVERIFY(AtendimentoTeste::CriaTabelas(db()));
    QVERIFY(AtendimentoTeste::Clinica(db()));
    ambiente = std::make_unique<AmbienteTeste>();
    // User 7 is the value expected later in Usu_Insert and Usu_Update checks.
    ambiente->Entra(7, 1, QStringLiteral("RECEPCAO"), QStringLiteral("Recepção"));
    // The fixed clock is why new attendances default to 04/03/2026 10:20 and why the patient's age
    // comes out as 30.
    ambiente->FixaRelogio();
    msg = std::make_unique<MensageiroRoteiro>();
    pasta = std::make_unique<QTemporaryDir>();
    // Points exam storage at a subfolder of the temporary directory; cleanup clears it again
    // before the directory is removed.
    DefinePastaExames(pasta->filePath(QStringLiteral("Exames")) + QLatin1Char('/'));
    lancador = std::make_unique<LancadorGravador>();
}

void TstAtendimentos::cleanup()
{
    // Forms are deleted before the database and helpers are released, so no form is left holding a
    // connection or the messenger.
    for (const auto &t : std::as_const(telas))
        if (t) {
            // Delete-on-close is turned off so that the explicit delete below is the only way this
            // form is destroyed.
            t->setAttribute(Qt::WA_DeleteOnClose, false);
            delete t.data();
        }
    telas.clear();
    // Both hooks are global; clearing them keeps a lambda from a finished test, such as the one
    // capturing the local counter in descontoNaTela, from running in the next test.
    TFormAtendimento::EscolheArquivo = nullptr;
    GanchosAcesso::LiberacaoSupervisor = nullptr;
    DefinePastaExames(QString());
    lancador.reset();
    msg.reset();
    ambiente.reset();
    pasta.reset();
    banco.reset();
}

// Returns false when Incluir is refused, for example when a right is denied; a doctor is set only
// when medico is positive, so exam screens pass 0 and leave it empty.
bool TstAtendimentos::novo(TFormAtendimento *f, qint64 medico)
{
    RegistroEditavel *r = f->Registro();
    if (!r->Incluir())
        return false;
    if (medico > 0)
        r->DefineValor(QStringLiteral("ConsMedico"), medico);
    r->DefineValor(QStringLiteral("ConsPaciente"), 1);
    // Simulates leaving the patient field, which fills the patient-derived fields (company,
    // registration, age) that later checks read.
    r->Definicao().aoSairDoCampo(*r, QStringLiteral("ConsPaciente"));
    return true;
}

QString TstAtendimentos::arquivo(const QString &nome, const QByteArray &conteudo)
{
    const QString caminho = pasta->filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(conteudo);
    return caminho;
}

// A new consultation is written at once under a temporary number below -1; exams and an attachment
// are stored under that number, and Descartar must remove the rows from all three tables.
void TstAtendimentos::canceladaNaoDeixaLinhas()
{
    auto *f = abre<TFormConsultas>();
    QVERIFY(novo(f));
    const qint64 temporario = f->Registro()->Codigo();
    QVERIFY(temporario < -1);
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas where ConsNumero = %1").arg(temporario)),
             QStringLiteral("1"));
    // LancaExames inserts exam types 1 and 2 directly in the database under the temporary number,
    // bypassing the form.
    QVERIFY(LancaExames(db(), Origem::Consultas, temporario, 0, -1, Relogio::Agora(), {1, 2}));
    // Links the exams grid to the attendance so the rows inserted by SQL appear in it before the
    // attachment is added.
    f->Exames()->Registro()->AcompanhaPai(true);
    const QString laudo = arquivo(QStringLiteral("laudo.pdf"), "laudo");
    // Replaces the file-choosing dialog with one that always returns the file just written.
    TFormAtendimento::EscolheArquivo = [laudo](QWidget *) { return laudo; };
    // Answers Yes to the confirmation that AdicionaAnexo asks before attaching.
    msg->Responde(true);
    QVERIFY(f->AdicionaAnexo());
    QCOMPARE(contaNegativos(db(), QStringLiteral("ConsultasAnexos")), 1);
    // Yes to the confirmation asked by the discard button.
    msg->Responde(true);
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Descartar)->click();
    QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Navegando));
    for (const char *t : {"Consultas", "ConsultasExames", "ConsultasAnexos"})
        QCOMPARE(valor(QStringLiteral("select count(*) from %1").arg(QLatin1String(t))), QStringLiteral("0"));
}

void TstAtendimentos::gravadaLevaExamesEArquivos()
{
    // An existing number 41, even on an exam attendance ('E'), makes the definitive consultation
    // number 42, so consultations and exams share one numbering.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsPaciente) values (41, 'E', 2)"),
                       db()));
    auto *f = abre<TFormConsultas>();
    QVERIFY(novo(f));
    const qint64 temporario = f->Registro()->Codigo();
    // Types are launched in the order {2, 1}, so sequence 1 holds type 2 and sequence 2 holds type
    // 1, as the Linhas string below shows ("1:2:..." then "2:1:..."); "-" marks the missing
    // doctor.
    QVERIFY(LancaExames(db(), Origem::Consultas, temporario, 0, -1, Relogio::Agora(), {2, 1}));
    f->Exames()->Registro()->AcompanhaPai(true);
    QCOMPARE(f->Exames()->Registro()->Lista()->Quantidade(), 2);
    const QString laudo = arquivo(QStringLiteral("audio.pdf"), QByteArray("%PDF-1.4 audio", 14));
    TFormAtendimento::EscolheArquivo = [laudo](QWidget *) { return laudo; };
    // The current exam row decides which exam the attachment belongs to; type 1 is the one the
    // question names.
    QVERIFY(f->Exames()->Registro()->Lista()->Localiza(QStringLiteral("TECodigo"), 1));
    msg->Responde(true);
    QVERIFY(f->AdicionaAnexo());
    QCOMPARE(msg->Textos().last(), QStringLiteral("Deseja anexar o resultado para o seguinte Exame :AUDIOMETRIA ?"));
    f->Registro()->DefineValor(QStringLiteral("ConsDescricao"), QStringLiteral("ADMISSIONAL"));
    QVERIFY(f->Registro()->Gravar());
    // the definitive number, the rows moved with it, nothing left under the temporary one
    QCOMPARE(f->Registro()->Codigo(), 42);
    QCOMPARE(AtendimentoTeste::Linhas(db(), 42),
             QStringLiteral("1:2:-:0.00:0.00:0.00:0.00:0.00 2:1:-:0.00:0.00:0.00:0.00:0.00"));
    QCOMPARE(valor(QStringLiteral("select ConsAnArquivoNome || ':' || TECodigo || ':' || Usu_Insert from ConsultasAnexos "
                                  "where ConsNumero = 42")),
             QStringLiteral("audio.pdf:1:7"));
    for (const char *t : {"Consultas", "ConsultasExames", "ConsultasAnexos"})
        QCOMPARE(contaNegativos(db(), QLatin1String(t)), 0);
    // the patient's data copied, the age at the consultation (04/03/2026: 30)
    QCOMPARE(valor(QStringLiteral("select ConsPacienteEmpresa || ':' || ConsPacienteEmpresaMatricula || ':' || ConsTipo "
                                  "from Consultas where ConsNumero = 42")),
             QStringLiteral("50:M-77:C"));
    QCOMPARE(f->TextoIdade(), QStringLiteral("30"));
    QCOMPARE(f->TextoEmpresa(), QStringLiteral("METALURGICA ALFA"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Consulta - 42"));
    // the file opens in any state, through the desktop's program
    QVERIFY(f->AbreAnexo());
    QCOMPARE(lancador->enderecos.size(), 1);
    QCOMPARE(QFileInfo(lancador->enderecos.first().toLocalFile()).fileName(), QStringLiteral("audio.pdf"));
    // the medical record shows the consultation and its requested exams
    TFormProntuario *p = AbreProntuario(1);
    QVERIFY(p);
    telas << p;
    QCOMPARE(p->Atendimentos()->rowCount(), 1);
    QCOMPARE(p->Exames()->rowCount(), 2);
    // One result row, the single attachment made above.
    QCOMPARE(p->Resultados()->rowCount(), 1);
}

void TstAtendimentos::semDireitoDeAlterarNadaGrava()
{
    auto *f = abre<TFormConsultas>();
    // Refusing the "A" right makes Incluir fail after asking "I" and then "A", and the count check
    // shows no temporary row was inserted.
    ambiente->direitos.recusadas << QStringLiteral("A");
    QVERIFY(!f->Registro()->Incluir());
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas")), QStringLiteral("0"));
    QCOMPARE(ambiente->direitos.pedidos,
             (QStringList{QStringLiteral("Atendimento: Consultas|I"), QStringLiteral("Atendimento: Consultas|A")}));
}

void TstAtendimentos::dialogoDeTiposExames()
{
    QVERIFY(ExecutaSql(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData) values "
                                      "(5, 'E', '2026-03-04 10:00:00')"),
                       db()));
    // The exchange area carries the dialog's inputs: attendance 5, doctor 10, screen "Exames",
    // company 50 and the attendance's moment.
    Sessao::LimpaAreaTroca();
    Sessao::AreaTroca(1) = 5;
    Sessao::AreaTroca(2) = 10;
    Sessao::AreaTroca(3) = QStringLiteral("Exames");
    Sessao::AreaTroca(4) = 50;
    Sessao::AreaTroca(5) = QDateTime(QDate(2026, 3, 4), QTime(10, 0));
    TFormSelTiposExamesConsulta d(nullptr, db());
    QCOMPARE(d.windowTitle(), QStringLiteral("Selecione os Tipos de Exame"));
    // ordered by description; a new search discards the marks made so far
    QCOMPARE(d.Linhas(), 4);
    // Row 0 of the description-ordered list holds type 4.
    d.Alterna(0);
    QCOMPARE(d.Marcados(), QList<int>{4});
    // Filtering reloads the list and drops the mark on type 4, leaving one matching row.
    d.Filtra(QStringLiteral("GRA"));
    QCOMPARE(d.Linhas(), 1);
    QVERIFY(d.Marcados().isEmpty());
    d.Filtra(QString());
    d.Alterna(3);   // RAIO X TORAX
    d.Alterna(1);   // AUDIOMETRIA
    d.Alterna(2);
    d.Alterna(2);   // HEMOGRAMA marked and unmarked
    // Marks come out in list order: row 1 (type 1) before row 3 (type 3), even though row 3 was
    // marked first; the unmarked row 2 is absent.
    QCOMPARE(d.Marcados(), (QList<int>{1, 3}));
    QVERIFY(d.Selecionar());
    // in the order shown, priced for doctor 10 and company 50 at the attendance's moment
    QCOMPARE(AtendimentoTeste::Linhas(db(), 5),
             QStringLiteral("1:1:10:50.00:0.00:50.00:20.00:200.00 2:3:10:80.00:0.00:80.00:0.00:0.00"));
    // After Selecionar, slot 1 of the exchange area is invalid or null.
    QVERIFY(!Sessao::AreaTroca(1).isValid() || Sessao::AreaTroca(1).isNull());
}

void TstAtendimentos::exclusaoDevolveAgenda()
{
    // Consultation 3 has an exam, an attachment and agenda entry 1 (status R, previous C); agenda
    // entry 2 belongs to consultation 4 and must be left alone.
    QVERIFY(ExecutaSql(
        QStringList{QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, ConsPaciente, "
                                   "ConsDescricao) values (3, 'C', '2026-03-02 09:00:00', 10, 1, 'RETORNO')"),
                    QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo) values (3, 1, 1)"),
                    QStringLiteral("insert into ConsultasAnexos (ConsNumero, ConsAnSeq, TECodigo, ConsAnArquivoNome) "
                                   "values (3, 1, 1, 'a.pdf')"),
                    QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo) values (4, 1, 1)"),
                    QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedStatus, AgMedStatusAnterior, NroConsulta) "
                                   "values (1, 'R', 'C', 3)"),
                    QStringLiteral("insert into AgendaMedica (AgMedCod, AgMedStatus, NroConsulta) values (2, 'R', 4)")},
        db()));
    auto *f = abre<TFormConsultas>();
    f->Registro()->Pesquisa()->DefineTodos(true);
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("ConsNumero"), 3));
    // Yes to the delete confirmation.
    msg->Responde(true);
    QVERIFY(f->Registro()->Excluir());
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from ConsultasExames where ConsNumero = 3")), QStringLiteral("0"));
    QCOMPARE(valor(QStringLiteral("select count(*) from ConsultasAnexos")), QStringLiteral("0"));
    // Agenda entry 1 returns to its previous status C, loses its link to the consultation and is
    // stamped with user 7.
    QCOMPARE(valor(QStringLiteral("select AgMedStatus || ':' || coalesce(cast(NroConsulta as varchar(10)), '-') || ':' "
                                  "|| Usu_Update from AgendaMedica order by AgMedCod")),
             QStringLiteral("C:-:7"));
    // Consultation 4's exam and agenda entry are untouched, since only rows of the deleted number
    // go.
    QCOMPARE(valor(QStringLiteral("select AgMedStatus || ':' || NroConsulta from AgendaMedica where AgMedCod = 2")),
             QStringLiteral("R:4"));
    // one unit: a statement that fails keeps everything
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, "
                                                  "ConsPaciente, ConsDescricao) values (6, 'C', '2026-03-02 10:00:00', "
                                                  "10, 1, 'X')"),
                                   QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo) values (6, 1, 2)"),
                                   QStringLiteral("drop table AgendaMedica")},
                       db()));
    f->Registro()->Pesquisa()->DefineTodos(true);
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("ConsNumero"), 6));
    msg->Responde(true);
    QVERIFY(!f->Registro()->Excluir());
    QCOMPARE(valor(QStringLiteral("select count(*) from Consultas where ConsNumero = 6")), QStringLiteral("1"));
    QCOMPARE(valor(QStringLiteral("select count(*) from ConsultasExames where ConsNumero = 6")), QStringLiteral("1"));
}

void TstAtendimentos::consultasDeDuasEstacoes()
{
    // A second connection stands for another workstation creating a consultation at the same time.
    QSqlDatabase outra = banco->SegundaConexao(QStringLiteral("estacao2"));
    QVERIFY(outra.isOpen());
    auto *a = abre<TFormConsultas>();
    auto *b = abre<TFormConsultas>(outra);
    QVERIFY(novo(a));
    QVERIFY(novo(b));
    const qint64 ta = a->Registro()->Codigo(), tb = b->Registro()->Codigo();
    // Each workstation gets its own temporary number, so the exams launched under each do not mix.
    QVERIFY(ta < -1 && tb < -1 && ta != tb);
    QVERIFY(LancaExames(db(), Origem::Consultas, ta, 0, -1, Relogio::Agora(), {1}));
    QVERIFY(LancaExames(outra, Origem::Consultas, tb, 0, -1, Relogio::Agora(), {2, 3}));
    a->Registro()->DefineValor(QStringLiteral("ConsDescricao"), QStringLiteral("A"));
    b->Registro()->DefineValor(QStringLiteral("ConsPaciente"), 2);
    b->Registro()->DefineValor(QStringLiteral("ConsDescricao"), QStringLiteral("B"));
    // b saves first and gets definitive number 1, a gets 2; the join shows each set of exams moved
    // with its own consultation.
    QVERIFY(b->Registro()->Gravar());
    QVERIFY(a->Registro()->Gravar());
    QCOMPARE(RetornaSqlLista(QStringLiteral("select C.ConsDescricao || ':' || C.ConsNumero || ':' || E.TECodigo from "
                                            "Consultas C join ConsultasExames E on E.ConsNumero = C.ConsNumero "
                                            "order by C.ConsNumero, E.ConsExSeq"),
                             QStringLiteral(" "), db()),
             QStringLiteral("B:1:2 B:1:3 A:2:1 "));
    QCOMPARE(contaNegativos(db(), QStringLiteral("Consultas")), 0);
}

void TstAtendimentos::conferenciasDaGravacao()
{
    // Consultation 9, same doctor and patient earlier that day, triggers the duplicate question;
    // it also makes the next definitive number 10.
    QVERIFY(ExecutaSql(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, ConsPaciente, "
                                      "ConsDescricao) values (9, 'C', '2026-03-04 08:00:00', 10, 1, 'MANHA')"),
                       db()));
    auto *f = abre<TFormConsultas>();
    RegistroEditavel *r = f->Registro();
    QVERIFY(r->Incluir());
    msg->Limpa();
    // The checks run in order: doctor, patient, the same-day question, then description; each
    // failing save stops at the first missing item.
    QVERIFY(!r->Gravar());
    QCOMPARE(msg->Textos(), QStringList{QStringLiteral("Médico não informado.")});
    r->DefineValor(QStringLiteral("ConsMedico"), 10);
    QVERIFY(!r->Gravar());
    QCOMPARE(msg->Textos().last(), QStringLiteral("Paciente não informado."));
    r->DefineValor(QStringLiteral("ConsPaciente"), 1);
    // the same doctor and patient earlier that day: No refuses
    msg->Responde(false);
    QVERIFY(!r->Gravar());
    QCOMPARE(msg->Textos().last(), QStringLiteral("Já existe uma consulta desse paciente com esse mesmo médico, nessa "
                                                  "mesma data, deseja continuar ?"));
    msg->Responde(true);
    QVERIFY(!r->Gravar());
    QCOMPARE(msg->Textos().last(), QStringLiteral("Descrição da consulta não foi informada."));
    // a closing while the consultation is open is refused
    QVERIFY(!f->close());
    QCOMPARE(msg->Textos().last(), QStringLiteral("Primeiramente finalize a consulta."));
    r->DefineValor(QStringLiteral("ConsDescricao"), QStringLiteral("TARDE"));
    msg->Responde(true);
    QVERIFY(r->Gravar());
    QCOMPARE(r->Codigo(), 10);
    // the previous consultation of this patient, taken when the patient was chosen
    QVERIFY(r->Alterar());
    r->DefineValor(QStringLiteral("ConsPaciente"), 1);
    r->Definicao().aoSairDoCampo(*r, QStringLiteral("ConsPaciente"));
    QCOMPARE(r->Valor(QStringLiteral("ConsPacienteUltConsulta")).toDateTime(),
             QDateTime(QDate(2026, 3, 4), QTime(8, 0)));
    // Patient 2 leaves the company empty, so the field is refilled from the new patient rather
    // than kept from patient 1.
    r->DefineValor(QStringLiteral("ConsPaciente"), 2);
    r->Definicao().aoSairDoCampo(*r, QStringLiteral("ConsPaciente"));
    QVERIFY(r->Valor(QStringLiteral("ConsPacienteEmpresa")).isNull());
    QVERIFY(r->Descartar());
}

void TstAtendimentos::descontoNaTela()
{
    auto *f = abre<TFormExames>();
    QVERIFY(novo(f, 0));
    RegistroEditavel *r = f->Registro();
    // the company's table says "A": totals and discounts shown
    QCOMPARE(r->Texto(QStringLiteral("ConsFormaCobranca")), QStringLiteral("A"));
    QVERIFY(f->TotaisVisiveis());
    // Two exam rows for company 50 at the attendance's date: type 1 by doctor 10 and type 2 by
    // doctor 11.
    QVERIFY(LancaExames(db(), Origem::Exames, r->Codigo(), 10, 50, r->Valor(QStringLiteral("ConsData")).toDateTime(), {1}));
    QVERIFY(LancaExames(db(), Origem::Exames, r->Codigo(), 11, 50, r->Valor(QStringLiteral("ConsData")).toDateTime(), {2}));
    RegistroEditavel *e = f->Exames()->Registro();
    e->AcompanhaPai(true);
    QCOMPARE(e->Lista()->Quantidade(), 2);
    // without the right: the release dialog, granted by user 9
    ambiente->direitos.recusadas << (TextosTelas::ExamesDesconto + QStringLiteral("|A"));
    int liberacoes = 0;
    GanchosAcesso::LiberacaoSupervisor = [&liberacoes](const QString &texto) {
        ++liberacoes;
        return GanchosAcesso::Liberacao{texto == TextosTelas::ExamesDesconto, QStringLiteral("SUPER"), 9};
    };
    QVERIFY(e->Lista()->Localiza(QStringLiteral("ConsExSeq"), 1));
    QVERIFY(e->Alterar());
    e->DefineValor(QStringLiteral("ConsExDescEmpresa"), QStringLiteral("10.00"));
    e->Definicao().aoSairDoCampo(*e, QStringLiteral("ConsExDescEmpresa"));
    QCOMPARE(liberacoes, 1);
    // The refusal message is recorded, the release keeps the discount, and the subtotal becomes
    // 50.00 - 10.00 = 40,00, shown with a decimal comma.
    QCOMPARE(msg->Textos().last(), QStringLiteral("Usuário sem permissão para informar descontos!"));
    QCOMPARE(e->Texto(QStringLiteral("ConsExSubTotalEmpresa")), QStringLiteral("40,00"));
    // The saved row keeps user 9 as the one who authorised the discount.
    QVERIFY(e->Gravar());
    QCOMPARE(valor(QStringLiteral("select ConsExDescEmpresaAutorizadoUsuario from ConsultasExames where ConsExSeq = 1 "
                                  "and ConsNumero = %1").arg(r->Codigo())),
             QStringLiteral("9"));
    // Totals are gross 50 + 40 = 90, discount 10 and net 80.
    QCOMPARE(f->TextosTotais(),
             (QStringList{QStringLiteral("R$ 90,00"), QStringLiteral("R$ 10,00"), QStringLiteral("R$ 80,00")}));
    // a subtotal typed back to the unit price: discount 0.00, authorisation cleared
    QVERIFY(e->Lista()->Localiza(QStringLiteral("ConsExSeq"), 1));
    QVERIFY(e->Alterar());
    // Typing the subtotal back to the unit price of 50.00 makes the discount 0,00.
    e->DefineValor(QStringLiteral("ConsExSubTotalEmpresa"), QStringLiteral("50.00"));
    e->Definicao().aoSairDoCampo(*e, QStringLiteral("ConsExSubTotalEmpresa"));
    QCOMPARE(e->Texto(QStringLiteral("ConsExDescEmpresa")), QStringLiteral("0,00"));
    // the attendance's save stores the pending row first
    QVERIFY(r->Gravar());
    // After the save, the zero discount is stored with both authorisation fields empty; the
    // counter staying at 1 shows no new release was asked for it.
    QCOMPARE(valor(QStringLiteral("select cast(ConsExDescEmpresa * 100 as int) || ':' || "
                                  "coalesce(cast(ConsExDescEmpresaAutorizadoUsuario as varchar(5)), '-') || ':' || "
                                  "coalesce(cast(ConsExDescEmpresaAutorizadoData as varchar(30)), '-') "
                                  "from ConsultasExames where ConsExSeq = 1 and ConsNumero = %1")
                       .arg(r->Codigo())),
             QStringLiteral("0:-:-"));
    QCOMPARE(liberacoes, 1);
    // two performing doctors; the guide button works on the saved attendance
    QCOMPARE(valor(QStringLiteral("select count(distinct ConsExMedico) from ConsultasExames where ConsNumero = %1")
                       .arg(r->Codigo())),
             QStringLiteral("2"));
}

void TstAtendimentos::dataEHora_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<bool>("grava");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("consData");
    // Columns: the date and time typed, whether the save succeeds, the first message shown, and
    // the stored ConsData when it succeeds.
    QTest::newRow("outro dia e hora") << "10/03/2026" << "0830" << true << "" << "2026-03-10 08:30:00";
    QTest::newRow("hora incompleta") << "10/03/2026" << "08" << false << "Informe a hora corretamente." << "";
    QTest::newRow("sem data") << "" << "0830" << false << "Data não informada." << "";
    // An impossible date such as 31/02 gets the same message as an empty one.
    QTest::newRow("data inexistente") << "31/02/2026" << "0830" << false << "Data não informada." << "";
    // An out-of-range time still saves and shows a message, leaving ConsData at the fixed clock's
    // 2026-03-04 10:20:30.
    QTest::newRow("hora inexistente") << "10/03/2026" << "2575" << true << "Informe a Data corretamente!"
                                      << "2026-03-04 10:20:30";
}

void TstAtendimentos::dataEHora()
{
    QFETCH(QString, data);
    QFETCH(QString, hora);
    QFETCH(bool, grava);
    QFETCH(QString, mensagem);
    QFETCH(QString, consData);
    auto *f = abre<TFormExames>();
    QVERIFY(novo(f, 0));
    // the user holds the date-and-time right: the boxes replace the read-only field
    QVERIFY(f->CaixaData()->isVisible());
    QCOMPARE(f->CaixaData()->text(), QStringLiteral("04/03/2026"));
    QCOMPARE(f->CaixaHora()->text(), QStringLiteral("10:20"));
    f->CaixaData()->setText(data);
    f->CaixaHora()->setText(hora);
    msg->Limpa();
    QCOMPARE(f->Registro()->Gravar(), grava);
    QCOMPARE(msg->Textos().value(0), mensagem);
    if (grava)
        QCOMPARE(valor(QStringLiteral("select ConsData from Consultas where ConsNumero = 1")).left(19).replace(QLatin1Char('T'), QLatin1Char(' ')), consData);
    else
        QCOMPARE(f->Registro()->EstadoEdicao(), int(RegistroEditavel::Inserindo));
    if (!grava)
        QVERIFY(f->Registro()->Descartar());
}

void TstAtendimentos::guiaEmPdf()
{
    // The PDF is checked through pdftotext's text output, so the test is skipped where the tool is
    // missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    // Overrides the clinic's name and city for this test; LimpaSubstituicoes at the end removes
    // them.
    Configuracoes::Substitui(QStringLiteral("Clinica/RazaoSocial"), QStringLiteral("CLINICA VIDA PLENA LTDA"));
    Configuracoes::Substitui(QStringLiteral("Clinica/Cidade"), QStringLiteral("Campinas"));
    QVERIFY(ExecutaSql(QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPaciente, "
                                      "ConsPacienteNasc, ConsPacienteEmpresa, ConsPacienteEmpresaMatricula, "
                                      "ConsFormaCobranca, ConsDescricao) values (12, 'E', '2026-03-04 10:00:00', 1, "
                                      "'1995-03-15 00:00:00', 50, 'M-77', 'A', 'EM JEJUM')"),
                       db()));
    const QDateTime m(QDate(2026, 3, 4), QTime(10, 0));
    // Types 1 and 2 for doctor 10 and company 50 give the amounts 50,00 and 40,00, for a total of
    // 90,00.
    QVERIFY(LancaExames(db(), Origem::Exames, 12, 10, 50, m, {1, 2}));
    Relatorio r;
    QVERIFY(MontaGuiaExames(db(), 12, r));
    const QString pdf = pasta->filePath(QStringLiteral("guia.pdf"));
    QCOMPARE(ExportaPdf(r, pdf), QString());
    QProcess p;
    // -layout keeps each label and its value on one line, and "-" sends the text to standard
    // output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString &t : {QStringLiteral("GUIA DE EXAMES - Nº 12"), QStringLiteral("CLINICA VIDA PLENA LTDA"),
                             QStringLiteral("Nome : ANA SOUZA"), QStringLiteral("Empresa : METALURGICA ALFA"),
                             QStringLiteral("Matrícula : M-77"), QStringLiteral("AUDIOMETRIA"), QStringLiteral("HEMOGRAMA"),
                             QStringLiteral("R$ 50,00"), QStringLiteral("R$ 40,00"), QStringLiteral("Total : R$ 90,00"),
                             QStringLiteral("Observação : EM JEJUM"), QStringLiteral("PROTOCOLO PARA ENTREGA DE LAUDO"),
                             QStringLiteral("Campinas, ")})
        QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" in:\n") + texto));
    // billed through the closing: no amounts
    QVERIFY(ExecutaSql(QStringLiteral("update Consultas set ConsFormaCobranca = 'F' where ConsNumero = 12"), db()));
    QVERIFY(MontaGuiaExames(db(), 12, r));
    QCOMPARE(ExportaPdf(r, pdf), QString());
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(20000));
    const QString semValores = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY(semValores.contains(QStringLiteral("AUDIOMETRIA")));
    QVERIFY(!semValores.contains(QStringLiteral("Total :")));
    QVERIFY(!semValores.contains(QStringLiteral("R$")));
    Configuracoes::LimpaSubstituicoes();
}

void TstAtendimentos::abertoPorNumero()
{
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPaciente) "
                                                  "values (3, 'E', '2026-03-02 09:00:00', 1)"),
                                   QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPaciente) "
                                                  "values (4, 'E', '2026-03-03 09:00:00', 2)"),
                                   QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsPaciente) "
                                                  "values (5, 'C', '2026-03-03 09:30:00', 2)")},
                       db()));
    auto *f = abre<TFormExames>();
    // Blank text leaves the listing page showing; " 4 " is trimmed and opens attendance 4 on the
    // maintenance page.
    f->MostraNumero(QStringLiteral("  "));
    QCOMPARE(f->Paginas()->currentWidget(), f->PaginaListagem());
    f->MostraNumero(QStringLiteral(" 4 "));
    QCOMPARE(f->Paginas()->currentWidget(), f->PaginaManutencao());
    QCOMPARE(f->Registro()->Codigo(), 4);
    QCOMPARE(f->Pesquisa()->Rotulo()->text(), QStringLiteral("Número :"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Exames - 4"));
    // a consultation's number is not an exam attendance
    auto *g = abre<TFormExames>();
    // Number 5 is a consultation ('C'), so the exam screen finds nothing and its maintenance
    // record stays empty.
    g->MostraNumero(QStringLiteral("5"));
    QVERIFY(g->Registro()->Manutencao()->Vazio());
}

void TstAtendimentos::solicitarEExcluirExame()
{
    auto *f = abre<TFormConsultas>();
    // browsing: nothing to request exams for
    QVERIFY(!f->SolicitaExames());
    QVERIFY(novo(f));
    const qint64 temporario = f->Registro()->Codigo();
    bool viu = false;
    // QuandoModal arms a handler for the next TFormSelTiposExamesConsulta shown: it marks rows 1
    // and 2 and presses the dialog's select button.
    QuandoModal<TFormSelTiposExamesConsulta>([&viu](TFormSelTiposExamesConsulta *d) {
        viu = true;
        d->Alterna(1);   // AUDIOMETRIA
        d->Alterna(2);   // HEMOGRAMA
        d->findChild<QPushButton *>(QStringLiteral("BtnSelecionar"))->click();
    });
    QVERIFY(f->SolicitaExames());
    QVERIFY(viu);
    RegistroEditavel *e = f->Exames()->Registro();
    QCOMPARE(e->Lista()->Quantidade(), 2);
    // Rows 1 and 2 are types 1 and 2, stored in marked order under the temporary number, with no
    // doctor.
    QCOMPARE(AtendimentoTeste::Linhas(db(), temporario),
             QStringLiteral("1:1:-:0.00:0.00:0.00:0.00:0.00 2:2:-:0.00:0.00:0.00:0.00:0.00"));
    // a result of each exam; removing the audiometry takes its result along, in one unit
    for (int tipo : {1, 2}) {
        QVERIFY(e->Lista()->Localiza(QStringLiteral("TECodigo"), tipo));
        const QString a = arquivo(QStringLiteral("r%1.txt").arg(tipo), "x");
        TFormAtendimento::EscolheArquivo = [a](QWidget *) { return a; };
        msg->Responde(true);
        QVERIFY(f->AdicionaAnexo());
    }
    QCOMPARE(f->Resultados()->Registro()->Lista()->Quantidade(), 2);
    QVERIFY(e->Lista()->Localiza(QStringLiteral("TECodigo"), 1));
    msg->Responde(true);
    // Deleting the audiometry row also removes its result.
    QVERIFY(e->Excluir());
    QCOMPARE(msg->Textos().last(), QStringLiteral("Deseja realmente excluir este(s) registro(s) ?\r\nExame : AUDIOMETRIA"));
    // Attachment types are offset by 10 so the two tables can be told apart: "2 12" means exam 2
    // and the result of exam 2 remain.
    QCOMPARE(RetornaSqlLista(QStringLiteral("select T from (select TECodigo as T from ConsultasExames union all "
                                            "select 10 + TECodigo from ConsultasAnexos) U order by T"),
                             QStringLiteral(" "), db()),
             QStringLiteral("2 12 "));
    QCOMPARE(f->Resultados()->Registro()->Lista()->Quantidade(), 1);
    msg->Responde(true);
    QVERIFY(f->Resultados()->Registro()->Excluir());
    // The confirmation for a result names both its exam and its file.
    QCOMPARE(msg->Textos().last(), QStringLiteral("Deseja realmente excluir este(s) registro(s) ?\r\nExame : HEMOGRAMA"
                                                  "\r\nResultado : r2.txt"));
    QCOMPARE(valor(QStringLiteral("select count(*) from ConsultasAnexos")), QStringLiteral("0"));
    // Each action asks its own right: "E" on the results and on the consultation, and "I" on the
    // results.
    QVERIFY(ambiente->direitos.pedidos.contains(QStringLiteral("Atendimento: Consultas: Resultados|E")));
    QVERIFY(ambiente->direitos.pedidos.contains(QStringLiteral("Atendimento: Consultas|E")));
    QVERIFY(ambiente->direitos.pedidos.contains(QStringLiteral("Atendimento: Consultas: Resultados|I")));
}

namespace {
// Arms a handler for the next TFormSel shown: it lists all entries, moves to the given ForCod and
// selects it.
void escolheMedico(qint64 codigo)
{
    QuandoModal<TFormSel>([codigo](TFormSel *d) {
        d->Pesquisa()->DefineTodos(true);
        d->Lista()->Localiza(QStringLiteral("ForCod"), codigo);
        d->Selecionar();
    });
}
} // namespace

void TstAtendimentos::medicoExecutantePelaTela()
{
    auto *f = abre<TFormExames>();
    QVERIFY(novo(f, 0));
    const qint64 n = f->Registro()->Codigo();
    // the performing doctor first, then the exam types priced for him and the company
    escolheMedico(11);
    QuandoModal<TFormSelTiposExamesConsulta>([](TFormSelTiposExamesConsulta *d) {
        d->Alterna(1);   // AUDIOMETRIA
        d->Selecionar();
        // accept closes the dialog once Selecionar has stored the choice.
        d->accept();
    });
    QVERIFY(f->SolicitaExames());
    QCOMPARE(AtendimentoTeste::Linhas(db(), n), QStringLiteral("1:1:11:50.00:0.00:50.00:25.00:0.00"));
    QCOMPARE(f->Exames()->Registro()->Lista()->Quantidade(), 1);
    // one row: no question; the fee of the new doctor, the package kept
    escolheMedico(10);
    msg->Limpa();
    // With only one row no question is asked; only the doctor (11 to 10) and the seventh field
    // (25.00 to 20.00) change.
    QVERIFY(f->AlteraMedicoExame());
    QVERIFY(msg->Textos().isEmpty());
    QCOMPARE(AtendimentoTeste::Linhas(db(), n), QStringLiteral("1:1:10:50.00:0.00:50.00:20.00:0.00"));
    // The grid's Medico column now shows doctor 10's name.
    QCOMPARE(f->Exames()->Registro()->Valor(QStringLiteral("Medico")).toString(), QStringLiteral("DR. PAULO"));
}

// QTEST_MAIN supplies main with an application object, which the widgets need; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstAtendimentos)
#include "tst_atendimentos.moc"
