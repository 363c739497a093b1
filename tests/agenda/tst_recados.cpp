/*
 * Tests the telephone-messages screen, the agenda and message reminders of AvisosAgenda, and the
 * periodic pass of VerificacoesPeriodicas. init creates the tables, three users (user 6
 * suspended), three messages (1 unseen and 2 seen for user 4, 3 unseen for user 5) and a parameter
 * row, and loads the parameters. It also points the system folder at a temporary directory,
 * records sound requests in tocados instead of playing them, and logs in user 4. cleanup deletes
 * every open agenda or message form, including those opened by the reminders, and then undoes the
 * player and folder changes. Tests check shown messages, row counts and the forms found open.
 */
#include "AvisosAgenda.h"
#include "ConjuntoRegistros.h"
#include "DefinicoesTabelas.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "PainelPesquisa.h"
#include "Parametros.h"
#include "PesquisaLista.h"
#include "RegistroEditavel.h"
#include "Sessao.h"
#include "Sistema.h"
#include "TFormAgenda.h"
#include "TFormRecadosTelefonicos.h"
#include "TFrameDBToolBar.h"
#include "TesteTela.h"
#include "Telas.h"
#include "UsuariosTeste.h"
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Telephone messages, the reminders of the agenda and the messages, and the periodic
// verification pass, on both engines.
class TstRecados : public QObject, private TesteTela
{
    Q_OBJECT
private:
    // Kept in a unique_ptr so cleanup can drop the directory, and the files the tests wrote there,
    // with reset.
    std::unique_ptr<QTemporaryDir> pasta;
    // The folder in use before init, restored by cleanup.
    QString pastaAnterior;
    // File names handed to the sound player, filled by the lambda set in init.
    QStringList tocados;
    // The caller owns the form and deletes it at the end of each test.
    TFormRecadosTelefonicos *abre() { return MostraTela(new TFormRecadosTelefonicos(nullptr, db()), true); }
    static QList<qint64> codigosListados(TFormRecadosTelefonicos *f);
    // Deletes the open forms by name, so windows opened by the reminder calls are closed as well.
    static void fechaTelas();

private slots:
    void init();
    void cleanup();
    void listaSoDoUsuario();
    void gravacao_data();
    void gravacao();
    void marcaRecebido();
    void avisos_data();
    void avisos();
    void lembreteDoPasso_data();
    void lembreteDoPasso();
    void passoSemUsuario();
    void passoAtualizaFundo_data();
    void passoAtualizaFundo();
};

void TstRecados::init()
{
    AbreBanco(Preparo::Nada, QLatin1String(QSqlDatabase::defaultConnection));
    QVERIFY(CriaTabelasAcesso(db()));
    CriaTabelas({"Agenda", "RecadosTelefonicos", "ParametrosVestalia", "TiposExames"});
    QVERIFY(InsereUsuario(4, QStringLiteral("aninha"), QStringLiteral("ANA SOUZA"), {}, QStringLiteral("A"), 1, db()));
    QVERIFY(InsereUsuario(5, QStringLiteral("bruno"), QStringLiteral("BRUNO LIMA"), {}, QStringLiteral("A"), 1, db()));
    QVERIFY(InsereUsuario(6, QStringLiteral("caio"), QStringLiteral("CAIO REIS"), {}, QStringLiteral("S"), 1, db()));
    // Every message is dated 2026-03-04 09:00, has reply option '4' and is not yet notified; only
    // the code, recipient, caller and seen flag vary.
    auto recado = [](int cod, int usuario, const char *de, const char *visto) {
        return QStringLiteral("insert into RecadosTelefonicos (RTCod, RTData, CodUsuario, RTSolicitanteDesc, RTOpcaoResposta, "
                              "RTObservacao, RTVisto, RTAvisado) values (%1, '2026-03-04 09:00:00', %2, '%3', '4', 'ligar', "
                              "'%4', 'N')")
            .arg(QString::number(cod), QString::number(usuario), QLatin1String(de), QLatin1String(visto));
    };
    QVERIFY(ExecutaSql(QStringList{recado(1, 4, "MARIA", "N"), recado(2, 4, "JOSE", "S"), recado(3, 5, "PEDRO", "N"),
                                   QStringLiteral("insert into ParametrosVestalia (TempoMedioAgendaMedica) values (15)")},
                       db()));
    // Loaded after the parameter row is inserted, so the 15 from TempoMedioAgendaMedica is seen.
    QVERIFY(Parametros::CarregaParametros(db()));
    pasta = std::make_unique<QTemporaryDir>();
    pastaAnterior = Sistema::PastaSistema();
    // Ends with '/' because paths are built by plain concatenation, as in avisos.
    Sistema::DefinePastaSistema(pasta->path() + QLatin1Char('/'));
    tocados.clear();
    // The lambda captures this; cleanup clears it before the object goes away.
    AvisosAgenda::DefineTocador([this](const QString &arquivo) { tocados << arquivo; });
    Entra(4, SessaoTeste::MomentoPadrao());   // 04/03/2026 10:20:30
}

void TstRecados::fechaTelas()
{
    for (const char *nome : {"FormAgenda", "FormRecadosTelefonicos"})
        for (QWidget *w : FormulariosAbertos(QLatin1String(nome)))
            delete w;
}

// Forms are deleted before the player, the folder and the session are undone.
void TstRecados::cleanup()
{
    fechaTelas();
    AvisosAgenda::DefineTocador({});
    Sistema::DefinePastaSistema(pastaAnterior);
    pasta.reset();
    Encerra();
}

// Loads the whole list, walks each row with VaiPara and collects RTCod, sorted so the compare does
// not depend on list order. Afterwards the last row visited stays current, which listaSoDoUsuario
// relies on when it reads "Nome".
QList<qint64> TstRecados::codigosListados(TFormRecadosTelefonicos *f)
{
    QList<qint64> c;
    ConjuntoRegistros *l = f->Registro()->Lista();
    l->CarregaTudo();
    for (int i = 0; i < l->Quantidade(); ++i) {
        l->VaiPara(i);
        c << l->Valor(QStringLiteral("RTCod")).toLongLong();
    }
    std::sort(c.begin(), c.end());
    return c;
}

void TstRecados::listaSoDoUsuario()
{
    TFormRecadosTelefonicos *f = abre();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Recados telefônicos"));
    QCOMPARE(f->Pesquisa()->Rotulo()->text(), QStringLiteral("Usuário :"));
    // opened from the menu the list is empty until a search or "Todos"
    QCOMPARE(codigosListados(f), QList<qint64>());
    // Only user 4's messages 1 and 2 appear; message 3 is for user 5.
    f->CaixaTodos()->setChecked(true);
    QCOMPARE(codigosListados(f), (QList<qint64>{1, 2}));
    f->CaixaTodos()->setChecked(false);
    // "Para:" is searched by the full name, while the list shows the login name
    f->Pesquisa()->Pesquisa()->Busca(QStringLiteral("souza"));
    QCOMPARE(codigosListados(f), (QList<qint64>{1, 2}));
    QCOMPARE(f->Registro()->Lista()->Valor(QStringLiteral("Nome")).toString(), QStringLiteral("aninha"));
    f->Pesquisa()->Pesquisa()->Busca(QStringLiteral("aninha"));
    QCOMPARE(codigosListados(f), QList<qint64>());
    // another user's messages never show, even searched by his name
    f->Pesquisa()->Pesquisa()->Busca(QStringLiteral("BRUNO"));
    QCOMPARE(codigosListados(f), QList<qint64>());
    QCOMPARE(msg->Textos(), QStringList());
    delete f;
}

// Each row breaks one rule of an otherwise valid message. The hour is typed as the four digits
// "0900". "data futura" is the day after the login date 04/03/2026. The valid row saves RTCod 4,
// the next code after 3, for user 5.
void TstRecados::gravacao_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hora");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("para");
    QTest::addColumn<QString>("mensagem");   // empty: saved as message 4
    QTest::newRow("data futura") << "05/03/2026" << "0900" << "MARIA" << "4" << "5"
                                 << QStringLiteral("Neste campo não é permitido entrar com data MAIOR que a data atual.")
                                        + QuebraLinha() + QStringLiteral("Data informada 05/03/2026");
    QTest::newRow("sem hora") << "04/03/2026" << "" << "MARIA" << "4" << "5" << "Necessário informar a hora !";
    QTest::newRow("sem quem ligou") << "04/03/2026" << "0900" << "" << "4" << "5"
                                    << "Necessário informar o campo \"De:\" !";
    QTest::newRow("sem tipo") << "04/03/2026" << "0900" << "MARIA" << "" << "5"
                              << "Necessário informar o campo \"Tipo\" !";
    QTest::newRow("sem destinatário") << "04/03/2026" << "0900" << "MARIA" << "4" << ""
                                      << "Necessário informar o usuário !";
    QTest::newRow("para outro usuário") << "04/03/2026" << "0900" << "MARIA" << "4" << "5" << "";
}

// The new message takes its date and time (10:20) from the logged-in session. On a rejected save
// the table keeps its three rows, and the pending insert is discarded before the form is deleted.
void TstRecados::gravacao()
{
    QFETCH(QString, data);
    QFETCH(QString, hora);
    QFETCH(QString, de);
    QFETCH(QString, tipo);
    QFETCH(QString, para);
    QFETCH(QString, mensagem);
    TFormRecadosTelefonicos *f = abre();
    QVERIFY(f);
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Incluir)->click();
    // a new message: now, not received, "Recebido" and "OK" out of reach
    QCOMPARE(f->DataRecado()->text(), QStringLiteral("04/03/2026"));
    QCOMPARE(f->HoraRecado()->text(), QStringLiteral("10:20"));
    QVERIFY(!f->Campo(QStringLiteral("RTVisto"))->isEnabled());
    QVERIFY(!f->BotaoOk()->isEnabled());
    f->DataRecado()->setText(data);
    f->HoraRecado()->setText(hora);
    f->Registro()->DefineValor(QStringLiteral("RTSolicitanteDesc"), de);
    f->Registro()->DefineValor(QStringLiteral("RTOpcaoResposta"), tipo.isEmpty() ? QVariant() : QVariant(tipo));
    f->Registro()->DefineValor(QStringLiteral("CodUsuario"), para.isEmpty() ? QVariant() : QVariant(para.toInt()));
    f->BarraFerramentas()->BotaoDe(TFrameDBToolBar::Gravar)->click();
    QCOMPARE(msg->Textos(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    if (!mensagem.isEmpty()) {
        QCOMPARE(valor(QStringLiteral("select count(*) from RecadosTelefonicos")), QStringLiteral("3"));
        f->Registro()->Descartar();
        delete f;
        return;
    }
    // The message is saved unseen and not notified, at 09:00, with Usu_Insert set to the logged-in
    // user 4.
    QCOMPARE(valor(QStringLiteral("select count(*) from RecadosTelefonicos where RTCod = 4 and CodUsuario = 5 "
                                  "and RTVisto = 'N' and RTAvisado = 'N' and RTData = '2026-03-04 09:00:00' "
                                  "and Usu_Insert = 4")),
             QStringLiteral("1"));
    // the message just saved is listed although it is for somebody else
    QCOMPARE(codigosListados(f), QList<qint64>{4});
    // "OK" becomes usable once the message is saved.
    QVERIFY(f->BotaoOk()->isEnabled());
    delete f;
}

void TstRecados::marcaRecebido()
{
    TFormRecadosTelefonicos *f = abre();
    QVERIFY(f);
    f->CaixaTodos()->setChecked(true);
    QVERIFY(f->Registro()->Lista()->Localiza(QStringLiteral("RTCod"), 1));
    f->Paginas()->setCurrentWidget(f->PaginaManutencao());
    QCOMPARE(f->HoraRecado()->text(), QStringLiteral("09:00"));
    // Marks message 1 as seen, with no message shown, and records user 4 in Usu_UpDate.
    QVERIFY(f->MarcaRecebido());
    QCOMPARE(valor(QStringLiteral("select RTVisto from RecadosTelefonicos where RTCod = 1")), QStringLiteral("S"));
    QCOMPARE(valor(QStringLiteral("select Usu_UpDate from RecadosTelefonicos where RTCod = 1")), QStringLiteral("4"));
    QCOMPARE(msg->Textos(), QStringList());
    delete f;
}

// The clock is 10:20:30. The 10:30 item with 15 minutes of notice is due from 10:15; the 11:00
// item with 10 minutes is not due until 10:50. A pass counts only the due item and message 1;
// login counts both items and both of user 4's messages.
void TstRecados::avisos_data()
{
    QTest::addColumn<bool>("login");
    QTest::addColumn<bool>("comSom");
    QTest::addColumn<int>("agenda");
    QTest::addColumn<int>("recados");
    // items at 10:30 with 15 minutes of notice (due) and at 11:00 with 10 (not yet);
    // messages: one unseen (1) and one seen (2)
    QTest::newRow("login") << true << true << 2 << 2;
    QTest::newRow("passo") << false << true << 1 << 1;
    QTest::newRow("passo sem o arquivo de som") << false << false << 1 << 1;
}

void TstRecados::avisos()
{
    QFETCH(bool, login);
    QFETCH(bool, comSom);
    QFETCH(int, agenda);
    QFETCH(int, recados);
    QVERIFY(ExecutaSql(QStringList{QStringLiteral("insert into Agenda (AgSeq, AgData, AgDataPrevTermino, AGStatus, AgUsuario, "
                                                  "agDescricao, AGAvisarMinutosAntes) values (1, '2026-03-04 10:30:00', "
                                                  "'2026-03-04 10:31:00', 'P', 4, 'exame admissional', 15)"),
                                   QStringLiteral("insert into Agenda (AgSeq, AgData, AgDataPrevTermino, AGStatus, AgUsuario, "
                                                  "agDescricao, AGAvisarMinutosAntes) values (2, '2026-03-04 11:00:00', "
                                                  "'2026-03-04 11:01:00', 'P', 4, 'mais tarde', 10)")},
                       db()));
    const QString som = Sistema::PastaSistema() + QStringLiteral("AvisoAgenda.wav");
    // Only the file's existence matters, since the recording player never reads it.
    if (comSom) {
        QFile f(som);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    // lida reports that the counts were read.
    const AvisosAgenda::Contagem c = AvisosAgenda::Conta(login, db());
    QVERIFY(c.lida);
    QCOMPARE(c.agenda, agenda);
    QCOMPARE(c.recados, recados);
    AvisosAgenda::AvisaAgendaRecados(login, db());
    // one sound for both, and none without the file (nor any message)
    QCOMPARE(tocados, comSom ? QStringList{som} : QStringList());
    QCOMPARE(msg->Textos(), QStringList());
    const QList<QWidget *> agendas = FormulariosAbertos(QStringLiteral("FormAgenda"));
    QCOMPARE(agendas.size(), 1);
    auto *a = qobject_cast<TFormAgenda *>(agendas.first());
    QVERIFY(a);
    // The agenda opens on the login day up to 23:59 and lists both items.
    QCOMPARE(a->DataInicioFiltro()->text(), QStringLiteral("04/03/2026"));
    QCOMPARE(a->HoraFimFiltro()->text(), QStringLiteral("23:59"));
    QCOMPARE(a->Registro()->Lista()->Quantidade(), 2);
    const QList<QWidget *> telasRecados = FormulariosAbertos(QStringLiteral("FormRecadosTelefonicos"));
    QCOMPARE(telasRecados.size(), 1);
    auto *r = qobject_cast<TFormRecadosTelefonicos *>(telasRecados.first());
    QVERIFY(r->CaixaTodos()->isChecked());
    QCOMPARE(r->Registro()->Lista()->Quantidade(), 2);
    // open screens are left as they are: no second window
    a->DataInicioFiltro()->setText(QStringLiteral("01/03/2026"));
    AvisosAgenda::AvisaAgendaRecados(login, db());
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormAgenda")).size(), 1);
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormRecadosTelefonicos")).size(), 1);
    QCOMPARE(a->DataInicioFiltro()->text(), QStringLiteral("01/03/2026"));
}

// An item at 10:00 with 15 minutes of notice is due from 09:45:00, so 09:44:59 is one second too
// early. At 10:05 the item is past its time but still pending, so it still counts.
void TstRecados::lembreteDoPasso_data()
{
    QTest::addColumn<QTime>("agora");
    QTest::addColumn<int>("agenda");
    // an item due at 10:00 with 15 minutes of notice
    QTest::newRow("09:44:59") << QTime(9, 44, 59) << 0;
    QTest::newRow("09:45:00") << QTime(9, 45) << 1;
    QTest::newRow("10:05:00") << QTime(10, 5) << 1;
}

void TstRecados::lembreteDoPasso()
{
    QFETCH(QTime, agora);
    QFETCH(int, agenda);
    QVERIFY(ExecutaSql(QStringLiteral("insert into Agenda (AgSeq, AgData, AgDataPrevTermino, AGStatus, AgUsuario, "
                                      "agDescricao, AGAvisarMinutosAntes) values (1, '2026-03-04 10:00:00', "
                                      "'2026-03-04 10:01:00', 'P', 4, 'reunião', 15)"),
                       db()));
    // Moves the test clock to the given time on the item's day.
    ambiente->FixaRelogio(QDateTime(QDate(2026, 3, 4), agora));
    QCOMPARE(AvisosAgenda::Conta(false, db()).agenda, agenda);
    // done items never remind
    QVERIFY(ExecutaSql(QStringLiteral("update Agenda set AGStatus = 'O'"), db()));
    QCOMPARE(AvisosAgenda::Conta(false, db()).agenda, 0);
    // at login every pending item counts, whatever its notice
    QVERIFY(ExecutaSql(QStringLiteral("update Agenda set AGStatus = 'P', AgData = '2026-03-09 10:00:00'"), db()));
    QCOMPARE(AvisosAgenda::Conta(true, db()).agenda, 1);
}

void TstRecados::passoSemUsuario()
{
    // -1 leaves no user logged in for the pass.
    Sessao::SessaoCodUsuario = -1;
    VerificacoesPeriodicas v(nullptr, db());
    v.Inicia();
    QVERIFY(v.Passo());
    // nothing done, and the timer keeps ticking
    QVERIFY(v.Temporizador()->isActive());
    QCOMPARE(v.Temporizador()->interval(), 500);
    // Message 1 is unseen, yet no form opens without a user.
    QVERIFY(FormulariosAbertos(QStringLiteral("FormRecadosTelefonicos")).isEmpty());
}

void TstRecados::passoAtualizaFundo_data()
{
    // A date newer than the file's time replaces the file with the stored image and loads it; an
    // older one leaves both alone.
    QTest::addColumn<int>("segundosDaImagem");   // DtUpdate_ImgFundoTela relative to the file's time
    QTest::addColumn<bool>("trocada");
    QTest::newRow("imagem mais nova que o arquivo") << 3600 << true;
    QTest::newRow("imagem mais velha que o arquivo") << -3600 << false;
}

void TstRecados::passoAtualizaFundo()
{
    QFETCH(int, segundosDaImagem);
    QFETCH(bool, trocada);
    const QString arquivo = Sistema::PastaSistema() + QStringLiteral("Fundo.jpg");
    {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("antiga");
    }
    const QDateTime doArquivo = QFileInfo(arquivo).lastModified();
    // The image is bound as a blob, with its date given relative to the file's time.
    QVERIFY(ExecutaSqlValores(QStringLiteral("update ParametrosVestalia set ImgFundoTela = ?, DtUpdate_ImgFundoTela = ?"),
                              QVariantList{QByteArray("nova imagem"),
                                           doArquivo.addSecs(segundosDaImagem).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                              db()));
    VerificacoesPeriodicas v(nullptr, db());
    QStringList carregadas;
    int backups = 0;
    // Both hooks are replaced before Inicia, so the pass records the calls instead of changing the
    // background or checking backups.
    v.defineFundo = [&carregadas](const QString &a) { carregadas << a; };
    v.verificaBackup = [&backups] { ++backups; };
    v.Inicia();
    QVERIFY(v.Passo());
    // The pass checks backups exactly once.
    QCOMPARE(backups, 1);
    // After a pass with a user logged in, the timer moves to one minute.
    QCOMPARE(v.Temporizador()->interval(), 60000);
    QVERIFY(v.Temporizador()->isActive());
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), trocada ? QByteArray("nova imagem") : QByteArray("antiga"));
    QCOMPARE(carregadas, trocada ? QStringList{arquivo} : QStringList());
    // the pass also announced the unseen message
    QCOMPARE(FormulariosAbertos(QStringLiteral("FormRecadosTelefonicos")).size(), 1);
}

QTEST_MAIN(TstRecados)
#include "tst_recados.moc"
