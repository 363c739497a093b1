/*
 * Checks the medical record screen against a database built afresh before each test: three
 * patients, two doctors, two exam types, five attendances with their exams, and two stored result
 * files. The clock is fixed at 2026-03-04 10:00 and the exam folder points into a temporary
 * directory, so ages and written files can be checked exactly. Tests open a TFormProntuario and
 * load a patient with MostraPaciente or through AbreProntuario. They pick an attendance by
 * clicking its row, then read widgets by object name and the form's models. cleanup deletes every
 * top-level window and clears the global folder setting before the temporary directory and the
 * database go away.
 */
#include "AmbienteTeste.h"
#include "BancoTeste.h"
#include "DefinicoesTabelas.h"
#include "Lancador.h"
#include "MensageiroRoteiro.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "Prontuario.h"
#include "Sessao.h"
#include "TFormProntuario.h"
#include "Telas.h"
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The medical record on both engines: a patient's attendances with their exams and
// result files, the labels of a consultation and of an exam attendance, ordering by a
// title, a patient without attendances, "Abrir anexo" and the patient followed only
// through the explicit call.
class TstProntuario : public QObject
{
    Q_OBJECT
private:
    // Owns the test database connection; db() hands out its handle.
    std::unique_ptr<BancoTeste> banco;
    // Collects the messages the screens show; tests expect it empty unless a failure is being
    // checked.
    std::unique_ptr<MensageiroRoteiro> msg;
    // Holds the fixed clock, plus the rights answers and requests that segueSoAChamadaExplicita
    // inspects.
    std::unique_ptr<AmbienteTeste> ambiente;
    // Temporary directory under which exam files are written; it is removed when reset.
    std::unique_ptr<QTemporaryDir> pasta;
    QSqlDatabase db() { return banco->db; }

    static QList<qint64> numeros(const TFormProntuario *f);
    static QStringList coluna(const ModeloRegistros *m, const QString &nome);
    static QString texto(const TFormProntuario *f, const char *nome) { return f->findChild<QLineEdit *>(QLatin1String(nome))->text(); }
    static QTableView *gradeConsultas(const TFormProntuario *f) { return f->findChild<QTableView *>(QStringLiteral("GradeConsultas")); }
    static void escolheAtendimento(TFormProntuario *f, int linha);
    static QString tituloGrupo(const TFormProntuario *f, const char *nome) { return f->findChild<QGroupBox *>(QLatin1String(nome))->title(); }
    static QString rotulo(const TFormProntuario *f, const char *nome) { return f->findChild<QLabel *>(QLatin1String(nome))->text(); }

private slots:
    void init();
    void cleanup();
    void atendimento_data();
    void atendimento();
    void pacienteSemAtendimentos();
    void ordemPorTitulo_data();
    void ordemPorTitulo();
    void abrirAnexo_data();
    void abrirAnexo();
    void abrirAnexoFalha_data();
    void abrirAnexoFalha();
    void segueSoAChamadaExplicita();
};

void TstProntuario::init()
{
    // TFormProntuario is built with no database argument, so the test database sits on the default
    // connection.
    banco = std::make_unique<BancoTeste>(QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(banco->Valido());
    QVERIFY(GaranteLogErroSistema(db()));
    // Creates the six tables the fixture rows go into; QVERIFY2 names the one that failed.
    for (const char *t : {"Clientes", "Fornecedores", "TiposExames", "Consultas", "ConsultasExames", "ConsultasAnexos"})
        QVERIFY2(CriaTabelaDefinida(QLatin1String(t), db()), t);
    // Patient 1 has three listed attendances (102 names a missing doctor); patient 2
    // has none; patient 3 has one.
    QVERIFY(ExecutaSql(
        QStringList{
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliNascimento) values "
                           "(1, 'F', 'ANA SOUZA', '1990-05-20 00:00:00')"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome) values (2, 'F', 'BRUNO LIMA')"),
            QStringLiteral("insert into Clientes (CliCodigo, CliPFPJ, CliNome, CliNascimento) values "
                           "(3, 'F', 'CARLA DIAS', '2000-03-05 00:00:00')"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) values (10, 'S', 'DR. PAULO')"),
            QStringLiteral("insert into Fornecedores (ForCod, ForMedico, ForNome) values (11, 'S', 'DRA. RITA')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (1, 'AUDIOMETRIA')"),
            QStringLiteral("insert into TiposExames (TECodigo, TEDescricao) values (2, 'HEMOGRAMA')"),
            QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, ConsPaciente, "
                           "ConsDescricao) values (100, 'C', '2026-01-10 09:00:00', 10, 1, 'Dor lombar')"),
            QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, ConsPaciente, "
                           "ConsDescricao) values (101, 'E', '2026-02-05 08:30:00', 11, 1, 'Jejum de 8 horas')"),
            QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, ConsPaciente) "
                           "values (102, 'C', '2025-12-01 10:00:00', 99, 1)"),
            QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, ConsPaciente) "
                           "values (104, 'C', '2026-03-01 14:00:00', 10, 1)"),
            QStringLiteral("insert into Consultas (ConsNumero, ConsTipo, ConsData, ConsMedico, ConsPaciente) "
                           "values (103, 'C', '2026-01-15 11:00:00', 10, 3)"),
            QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico) values "
                           "(100, 1, 2, 10)"),
            QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico) values "
                           "(101, 1, 1, 11)"),
            QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico) values "
                           "(101, 2, 2, 10)"),
            QStringLiteral("insert into ConsultasExames (ConsNumero, ConsExSeq, TECodigo, ConsExMedico) values "
                           "(101, 3, 1, 99)"),
        },
        db()));
    // Result files are bound as parameters so the binary content goes in unchanged.
    const QString anexo = QStringLiteral("insert into ConsultasAnexos (ConsNumero, ConsAnSeq, TECodigo, "
                                         "ConsAnArquivoNome, ConsAnArquivo) values (?, ?, ?, ?, ?)");
    // The explicit length keeps the embedded zero byte and the byte after it; abrirAnexo later
    // expects all 23 bytes back.
    QVERIFY(ExecutaSqlValores(anexo, {101, 1, 1, QStringLiteral("audio.pdf"), QByteArray("%PDF-1.4 audiometria\0\x01", 23)}, db()));
    // The stored name carries a Windows folder; only the last part is used when the file is
    // written.
    QVERIFY(ExecutaSqlValores(anexo, {101, 2, 2, QStringLiteral("C:\\Exames\\hemo.txt"), QByteArray("hemoglobina 14")}, db()));

    ambiente = std::make_unique<AmbienteTeste>(QStringLiteral(":"));
    // With the clock fixed, patient 1, born 1990-05-20, is 35: 2026 minus 1990 is 36, less one
    // because 20 May is still ahead on 4 March.
    ambiente->FixaRelogio(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    pasta = std::make_unique<QTemporaryDir>();
    // Global setting for where result files are written; cleanup clears it again.
    DefinePastaExames(pasta->path() + QStringLiteral("/Exames"));
    msg = std::make_unique<MensageiroRoteiro>();
}

void TstProntuario::cleanup()
{
    // Forms are created with new and no parent, so each test's windows are deleted here.
    for (QWidget *w : QApplication::topLevelWidgets())
        delete w;
    msg.reset();
    // Cleared before the temporary directory is removed, so no later code keeps a path that no
    // longer exists.
    DefinePastaExames(QString());
    ambiente.reset();
    pasta.reset();
    banco.reset();
}

// Attendance numbers in the model's row order, the order shown in the grid; Valor gives the stored
// value.
QList<qint64> TstProntuario::numeros(const TFormProntuario *f)
{
    QList<qint64> l;
    const ModeloRegistros *m = f->Atendimentos();
    for (int i = 0; i < m->rowCount(); ++i)
        l << m->Valor(i, m->Coluna(QStringLiteral("ConsNumero"))).toLongLong();
    return l;
}

// Display text of one column, read through data() rather than Valor, so ConsTipo reads Consulta or
// Exame instead of its stored letter.
QStringList TstProntuario::coluna(const ModeloRegistros *m, const QString &nome)
{
    QStringList l;
    for (int i = 0; i < m->rowCount(); ++i)
        l << m->data(m->index(i, m->Coluna(nome))).toString();
    return l;
}

// Clicks the centre of the ConsTipo cell, so the choice goes through the view's selection as a
// user's click does, instead of setting the current row directly.
void TstProntuario::escolheAtendimento(TFormProntuario *f, int linha)
{
    QTableView *g = gradeConsultas(f);
    const QRect r = g->visualRect(g->model()->index(linha, f->Atendimentos()->Coluna(QStringLiteral("ConsTipo"))));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

void TstProntuario::atendimento_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<QStringList>("rotulos");   // group, doctor, text, exams group
    QTest::addColumn<QString>("medico");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QStringList>("exames");    // "seq exam doctor"
    QTest::addColumn<QStringList>("resultados");
    // Row 0 is consultation 100, with one requested exam and no result file; row 1 is exam
    // attendance 101, whose third exam names missing doctor 99 and so is not listed.
    QTest::newRow("consulta") << 0
                              << QStringList{" CONSULTA ", "Médico", "Descrição da consulta", " Exames solicitados "}
                              << "DR. PAULO" << "Dor lombar" << QStringList{"1 HEMOGRAMA DR. PAULO"} << QStringList{};
    QTest::newRow("exame, médico ausente fora") << 1
                           << QStringList{" EXAME ", "Médico solicitante", "Observação", " Exames realizados "}
                           << "DRA. RITA" << "Jejum de 8 horas"
                           << QStringList{"1 AUDIOMETRIA DRA. RITA", "2 HEMOGRAMA DR. PAULO"}
                           << QStringList{"1 AUDIOMETRIA audio.pdf", "2 HEMOGRAMA C:\\Exames\\hemo.txt"};
}

void TstProntuario::atendimento()
{
    QFETCH(int, linha);
    QFETCH(QStringList, rotulos);
    QFETCH(QString, medico);
    QFETCH(QString, descricao);
    QFETCH(QStringList, exames);
    QFETCH(QStringList, resultados);

    auto *f = new TFormProntuario;
    f->show();
    // Loading fills the header fields and the attendance list before any row is chosen.
    f->MostraPaciente(1);
    QCOMPARE(texto(f, "NomePaciente"), QStringLiteral("ANA SOUZA"));
    QCOMPARE(texto(f, "CliNascimento"), QStringLiteral("20/05/1990"));
    QCOMPARE(texto(f, "IdadePaciente"), QStringLiteral("35"));
    QCOMPARE(numeros(f), (QList<qint64>{100, 101, 104}));   // by date; 102's doctor is missing
    QCOMPARE(coluna(f->Atendimentos(), QStringLiteral("ConsTipo")),
             (QStringList{"Consulta", "Exame", "Consulta"}));

    escolheAtendimento(f, linha);
    // The detail panel follows the clicked row: its ConsNumero matches the number at that
    // position.
    QCOMPARE(texto(f, "ConsNumero"), QString::number(numeros(f).at(linha)));
    // The same widgets carry different texts for a consultation and for an exam attendance.
    QCOMPARE((QStringList{tituloGrupo(f, "GrupoConsulta"), rotulo(f, "RotuloMedico"), rotulo(f, "RotuloDescricao"),
                          tituloGrupo(f, "GrupoExames")}),
             rotulos);
    QCOMPARE(texto(f, "NomeMedico"), medico);
    QCOMPARE(f->findChild<QPlainTextEdit *>(QStringLiteral("ConsDescricao"))->toPlainText(), descricao);
    QStringList ex, res;
    // Builds one seq-exam-doctor string per exam row, in display order, to compare with the data
    // row.
    for (int i = 0; i < f->Exames()->rowCount(); ++i)
        ex << coluna(f->Exames(), QStringLiteral("ConsExSeq")).at(i) + ' ' + coluna(f->Exames(), QStringLiteral("Exame")).at(i) +
                  ' ' + coluna(f->Exames(), QStringLiteral("NomeMedico")).at(i);
    for (int i = 0; i < f->Resultados()->rowCount(); ++i)
        res << coluna(f->Resultados(), QStringLiteral("ConsAnSeq")).at(i) + ' ' +
                   coluna(f->Resultados(), QStringLiteral("Exame")).at(i) + ' ' +
                   coluna(f->Resultados(), QStringLiteral("ConsAnArquivoNome")).at(i);
    QCOMPARE(ex, exames);
    QCOMPARE(res, resultados);
    // The open button is enabled only while the attendance has result files.
    QCOMPARE(f->findChild<QPushButton *>(QStringLiteral("BotaoAbrirAnexo"))->isEnabled(), !resultados.isEmpty());
    QVERIFY(msg->mensagens.isEmpty());
}

void TstProntuario::pacienteSemAtendimentos()
{
    auto *f = new TFormProntuario;
    f->show();
    f->MostraPaciente(2);
    QCOMPARE(texto(f, "NomePaciente"), QStringLiteral("BRUNO LIMA"));
    // Patient 2 has no birth date, so the age stays empty.
    QCOMPARE(texto(f, "IdadePaciente"), QString());
    QCOMPARE(f->Atendimentos()->rowCount(), 0);
    QCOMPARE(f->Exames()->rowCount(), 0);
    QCOMPARE(f->Resultados()->rowCount(), 0);
    QCOMPARE(texto(f, "ConsNumero"), QString());
    QVERIFY(!f->findChild<QPushButton *>(QStringLiteral("BotaoAbrirAnexo"))->isEnabled());
    // With no result file, AbreAnexo returns false and shows nothing.
    QVERIFY(!f->AbreAnexo());
    QVERIFY(msg->mensagens.isEmpty());
}

void TstProntuario::ordemPorTitulo_data()
{
    // Dates put 100, 101, 104 in that order, and types are C, E, C. Sorting by type ascending
    // gives 100, 104, 101, with ties keeping date order; a second click reverses it. The list
    // already rises by date, so the first date click sorts it descending to 104, 101, 100, and a
    // click on another title starts that one ascending again.
    QTest::addColumn<QStringList>("cliques");
    QTest::addColumn<QList<qint64>>("esperado");
    QTest::newRow("tipo") << QStringList{"ConsTipo"} << QList<qint64>{100, 104, 101};
    QTest::newRow("tipo de novo inverte") << QStringList{"ConsTipo", "ConsTipo"} << QList<qint64>{101, 104, 100};
    QTest::newRow("data inverte") << QStringList{"ConsData"} << QList<qint64>{104, 101, 100};
    QTest::newRow("outro título volta a crescer") << QStringList{"ConsData", "ConsTipo"} << QList<qint64>{100, 104, 101};
}

void TstProntuario::ordemPorTitulo()
{
    QFETCH(QStringList, cliques);
    QFETCH(QList<qint64>, esperado);
    auto *f = new TFormProntuario;
    f->show();
    f->MostraPaciente(1);
    escolheAtendimento(f, 1);   // 101 stays the current attendance
    QHeaderView *h = gradeConsultas(f)->horizontalHeader();
    for (const QString &c : cliques) {
        const int secao = f->Atendimentos()->Coluna(c);
        // Clicks the middle of the title's section, using its position in the header viewport.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(secao) + h->sectionSize(secao) / 2, h->height() / 2));
    }
    QCOMPARE(numeros(f), esperado);
    // The current attendance stays 101 whatever the order.
    QCOMPARE(texto(f, "ConsNumero"), QStringLiteral("101"));
}

void TstProntuario::abrirAnexo_data()
{
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::newRow("pdf") << 0 << "audio.pdf" << QByteArray("%PDF-1.4 audiometria\0\x01", 23);
    QTest::newRow("nome com pasta do Windows") << 1 << "hemo.txt" << QByteArray("hemoglobina 14");
}

void TstProntuario::abrirAnexo()
{
    QFETCH(int, linha);
    QFETCH(QString, arquivo);
    QFETCH(QByteArray, conteudo);
    // Keeps the addresses and programs it is asked to open in enderecos and programas.
    LancadorGravador lancador;
    auto *f = new TFormProntuario;
    f->show();
    f->MostraPaciente(1);
    escolheAtendimento(f, 1);
    auto *g = f->findChild<QTableView *>(QStringLiteral("GradeResultados"));
    // Chooses which result file is opened.
    g->setCurrentIndex(g->model()->index(linha, 0));
    f->findChild<QPushButton *>(QStringLiteral("BotaoAbrirAnexo"))->click();

    // Files are written under the Exames folder with the bare file name.
    const QString caminho = pasta->path() + QStringLiteral("/Exames/") + arquivo;
    QFile gravado(caminho);
    QVERIFY(gravado.open(QIODevice::ReadOnly));
    QCOMPARE(gravado.readAll(), conteudo);
    // The written file is handed over as one local-file URL, and no program is started directly.
    QCOMPARE(lancador.enderecos, QList<QUrl>{QUrl::fromLocalFile(caminho)});
    QVERIFY(lancador.programas.isEmpty());
    QVERIFY(msg->mensagens.isEmpty());
}

void TstProntuario::abrirAnexoFalha_data()
{
    QTest::addColumn<bool>("pastaImpossivel");
    QTest::addColumn<QString>("inicio");
    QTest::newRow("pasta não criada") << true << "Não foi possível criar a pasta Exames para armazenamento "
                                                 "temporário desses arquivos.\r\nEntre em contato com o nosso suporte.";
    QTest::newRow("programa não abre") << false << "Não foi possível abrir o arquivo.";
}

void TstProntuario::abrirAnexoFalha()
{
    QFETCH(bool, pastaImpossivel);
    QFETCH(QString, inicio);
    LancadorGravador lancador;
    // Makes the launcher report failure when asked to open.
    lancador.sucesso = false;
    if (pastaImpossivel) {
        // A file where the folder should be.
        QFile arquivo(pasta->path() + QStringLiteral("/ocupado"));
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        // Points the folder beneath a regular file, so it cannot be created.
        DefinePastaExames(arquivo.fileName() + QStringLiteral("/Exames"));
    }
    auto *f = new TFormProntuario;
    f->show();
    f->MostraPaciente(1);
    escolheAtendimento(f, 1);
    // AbreAnexo returns false on either failure and leaves exactly one warning.
    QVERIFY(!f->AbreAnexo());
    QCOMPARE(msg->mensagens.size(), 1);
    QCOMPARE(msg->mensagens.at(0).tipo, Mensageiro::Tipo::Aviso);
    QVERIFY2(msg->mensagens.at(0).texto.startsWith(inicio), qPrintable(msg->mensagens.at(0).texto));
    // When the folder cannot be made, opening is never attempted; otherwise it is tried once and
    // fails.
    QCOMPARE(lancador.enderecos.size(), pastaImpossivel ? 0 : 1);
}

// Another dialog leaving a different code in slot 1 never moves the record; only the
// explicit call of the screen that opens it does, and it reuses the open window.
void TstProntuario::segueSoAChamadaExplicita()
{
    // A reference, so it shows the rights requests made by every call below.
    const QStringList &pedidos = ambiente->direitos.pedidos;
    TFormProntuario *f = AbreProntuario(1);
    QVERIFY(f);
    // Opening through AbreProntuario leaves the patient code in exchange slot 1.
    QCOMPARE(Sessao::AreaTroca(1).toLongLong(), qlonglong(1));
    QCOMPARE(numeros(f), (QList<qint64>{100, 101, 104}));

    Sessao::AreaTroca(1) = 3;   // a code another dialog left behind
    f->activateWindow();
    // Activation is delivered directly as an event, along with hiding and showing, to cover each
    // way the window could pick up slot 1 again.
    QEvent ativa(QEvent::WindowActivate);
    QApplication::sendEvent(f, &ativa);
    f->hide();
    f->show();
    QCOMPARE(f->CodigoPaciente(), qint64(1));
    QCOMPARE(texto(f, "NomePaciente"), QStringLiteral("ANA SOUZA"));

    // Asking for another patient reuses the open window and moves it to patient 3, whose only
    // attendance is 103.
    QCOMPARE(AbreProntuario(3), f);
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormProntuario")).size(), 1);
    QCOMPARE(texto(f, "NomePaciente"), QStringLiteral("CARLA DIAS"));
    QCOMPARE(numeros(f), QList<qint64>{103});

    ambiente->direitos.concede = false;
    // With the right refused, no window is returned and the open one keeps patient 3.
    QVERIFY(!AbreProntuario(2));
    QCOMPARE(f->CodigoPaciente(), qint64(3));
    // Each of the three AbreProntuario calls asked once for the same right, the refused one
    // included.
    QCOMPARE(pedidos, QStringList(3, QStringLiteral("Prontuário médico:V")));
}

QTEST_MAIN(TstProntuario)
#include "tst_prontuario.moc"
