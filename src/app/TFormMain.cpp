#include "TFormMain.h"
#include "AtualizacaoSistema.h"
#include "AvisosAgenda.h"
#include "CadastroAtendimentos.h"
#include "TFormAgendaMedica.h"
#include "Telas.h"
#include "BarraMenu.h"
#include "ConectaBanco.h"
#include "EsperaBanco.h"
#include "PreparaBanco.h"
#include "FiguraAnimada.h"
#include "FormataDica.h"
#include "GanchosSessao.h"
#include "JanelaPrincipal.h"
#include "MenuPrincipal.h"
#include "Mensagens.h"
#include "Relogio.h"
#include "Sessao.h"
#include "Sistema.h"
#include "TFormLogIn.h"
#include "TFormSair.h"
#include "TFormSplash.h"
#include "TrataTeclas.h"
#include "VerificaBackup.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {
TFormMain *instancia = nullptr;

// The built-in background: a soft gradient with the system's name.
QPixmap fundoPadrao()
{
    QPixmap p(1600, 900);
    QPainter g(&p);
    QLinearGradient grad(0, 0, 0, p.height());
    grad.setColorAt(0, QColor(0xe8, 0xf1, 0xf5));
    grad.setColorAt(1, QColor(0xb9, 0xd3, 0xdf));
    g.fillRect(p.rect(), grad);
    QFont f(QStringLiteral("Sans"), 48, QFont::Bold);
    g.setFont(f);
    g.setPen(QColor(255, 255, 255, 170));
    g.drawText(p.rect().adjusted(0, 0, -40, -40), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Quorvix Vederore"));
    return p;
}

void pausa(int ms)
{
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}
} // namespace

TFormMain *TFormMain::Instancia() { return instancia; }

TFormMain::TFormMain(TFormSplash *s, QWidget *parent)
    : QMainWindow(parent), splash(s)
{
    instancia = this;
    setObjectName(QStringLiteral("FormMain"));
    // the medical agenda opens the attendance it made through the main window's openers
    TFormAgendaMedica::AbreAtendimento = [](const QString &tipo, const QString &numero) {
        return tipo == QLatin1String("E") ? AbreExamesDaConsulta(numero) : AbreConsultaPorNumero(numero);
    };
    // The work area fills the window; the menu's tabs (and its bar, when pinned)
    // take the rows above it.
    auto *centro = new QWidget(this);
    centro->setObjectName(QStringLiteral("Centro"));
    auto *colunas = new QVBoxLayout(centro);
    colunas->setContentsMargins(0, 0, 0, 0);
    colunas->setSpacing(0);
    mdi = new QMdiArea(centro);
    mdi->setObjectName(QStringLiteral("AreaMdi"));
    colunas->addWidget(mdi);
    setCentralWidget(centro);
    menu = new MenuPrincipal(centro, colunas, mdi);
    trataTeclas = new TrataTeclas(this);
    formataDica = new FormataDica(this);
    JanelaPrincipal::Registra(this, mdi);
    Sistema::RecolheMenu = [this] { menu->RecolheMenu(); };
    for (size_t i = 0; i < paineis.size(); ++i) {
        paineis[i] = new QLabel(this);
        paineis[i]->setObjectName(QStringLiteral("Painel%1").arg(i));
        statusBar()->addWidget(paineis[i]);
    }
    statusBar()->setSizeGripEnabled(false);
    GanchosSessao::EscrevePainel = [this](int painel, const QString &texto) {
        if (painel >= 0 && painel < static_cast<int>(paineis.size()))
            paineis[static_cast<size_t>(painel)]->setText(texto);
    };
    GanchosSessao::AposLogin = [this] { AposLogin(); };
    // idle until the parameters are saved in the session
    verificacoes = new VerificacoesPeriodicas(this);
    verificacoes->defineFundo = [this](const QString &) { carregaFundo(); };
    verificacoes->verificaBackup = [] { VerificaBackup(); };
    GanchosSessao::ReiniciaVerificacoes = [this] { verificacoes->Inicia(); };
}

TFormMain::~TFormMain()
{
    if (instancia == this) {
        instancia = nullptr;
        Sistema::RecolheMenu = nullptr;
        GanchosSessao::ReiniciaVerificacoes = nullptr;
        GanchosSessao::EscrevePainel = nullptr;
        GanchosSessao::AposLogin = nullptr;
    }
}

void TFormMain::PreparaMenu() { menu->PreparaMenu(); }
void TFormMain::MostraMenu() { menu->MostraMenu(); }
void TFormMain::RecolheMenu() { menu->RecolheMenu(); }
void TFormMain::FixaMenu() { menu->FixaMenu(); }
void TFormMain::FechaMenu() { menu->FechaMenu(); }

bool TFormMain::event(QEvent *e)
{
    // Hints reach status panel 0 through FormataDica; a status tip must not replace
    // the panels with a temporary message.
    if (e->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(e);
}

void TFormMain::escreveSplash(const QString &texto)
{
    if (splash)
        splash->MostraProgresso(texto);
    QApplication::processEvents();
}

void TFormMain::carregaFundo()
{
    const QString arquivo = Sistema::PastaSistema() + QStringLiteral("Fundo.jpg");
    QPixmap p;
    if (!QFileInfo::exists(arquivo) || !p.load(arquivo))
        p = fundoPadrao();
    fundo = p;
    mdi->setBackground(QBrush(fundo.scaled(1920, 1080, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)));
}

void TFormMain::ajustaPaineis()
{
    paineis[0]->setFixedWidth(qMax(0, width() - 320));
    for (size_t i = 1; i < paineis.size(); ++i)
        paineis[i]->setFixedWidth(100);
}

void TFormMain::AtualizaData()
{
    paineis[3]->setText(Relogio::Hoje().toString(QStringLiteral("dd/MM/yyyy")));
}

void TFormMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    ajustaPaineis();
}

bool TFormMain::ExecutaInicializacao()
{
    // 1. program folder and background picture
    carregaFundo();
    // 2. hints of the control under the mouse go to panel 0
    formataDica->MostraDica = [this](const QString &dica) { paineis[0]->setText(dica); };
    // 3. nobody is logged in yet
    Sessao::Reinicia();
    // 4. dates are always written dd/mm/yyyy with explicit formats, whatever the
    //    workstation's regional settings: there is nothing to refuse here.
    // 5. Enter as Tab, arrows between fields; the style and duration of hints
    qApp->installEventFilter(trataTeclas);
    qApp->installEventFilter(formataDica);
    // 6. status bar
    ajustaPaineis();
    for (QLabel *p : paineis)
        p->clear();
    AtualizaData();
    // 7. caption
    setWindowTitle(Sistema::NomeSistema() + QStringLiteral(" - ") + Sistema::VersaoSistema());
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationName(Sistema::NomeSistema());
    // 8. connection
    if (splash)
        splash->MostraSistema(Sistema::NomeSistema() + QLatin1Char(' ') + Sistema::VersaoSistema());
    EventosConexao eventos;
    QPointer<TFormSplash> s = splash;
    eventos.progresso = [this, s](const QString &t) {
        if (s)
            escreveSplash(t);
    };
    eventos.pausa = pausa;
    // The online update writes its attempts on the splash while it is up.
    AtualizacaoSistema::TextoSplash() = [this, s](const QString &t) {
        if (s && s->isVisible())
            escreveSplash(t);
    };
    if (!PassoConexao(eventos)) {
        Sistema::FalhaAbertura = true;
        return false;
    }
    // 9. menu; 9-12. the database: template of a new one, test-installation check,
    //    version check, both migration chains, cached parameters
    PreparaMenu();
    QString sufixo;
    {
        // Another workstation sharing a SQLite file may hold its write lock: wait for it
        // with the splash saying so, and say why when it never comes.
        EsperaBancoOcupado espera(QSqlDatabase::database(), eventos.progresso, eventos.pausa);
        if (!PreparaBancoDeDados(QSqlDatabase::database(), eventos.progresso, &sufixo)) {
            if (espera.Esgotada())
                MsgErro(EsperaBancoOcupado::Mensagem());
            Sistema::FalhaAbertura = true;
            return false;
        }
    }
    setWindowTitle(windowTitle() + sufixo);
    AtualizaData();
    Sessao::LimpaAreaTroca();
    return true;
}

void TFormMain::MostraLogin()
{
    TFormLogIn login(QSqlDatabase::database(), this);
    login.exec();
}

void TFormMain::AposLogin()
{
    MostraMenu();
    FixaMenu();
    AvisosAgenda::AvisaAgendaRecados(true);
}

bool TFormMain::FechaTelas()
{
    // A screen that keeps its unsaved work open stops the closing there.
    const QList<QMdiSubWindow *> telas = mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = telas.crbegin(); it != telas.crend(); ++it) {
        QPointer<QMdiSubWindow> tela = *it;
        if (tela && !tela->close())
            return false;
    }
    return true;
}

void TFormMain::TrocaUsuario()
{
    FechaMenu();
    Sessao::Reinicia();
    for (size_t i = 0; i < 3; ++i)
        paineis[i]->clear();
    AtualizaData();
    FechaTelas();
    MostraLogin();
}

void TFormMain::closeEvent(QCloseEvent *e)
{
    if (fechamentoLiberado) {
        QMainWindow::closeEvent(e);
        return;
    }
    e->ignore();
    Sessao::OpcaoSaida = -1;
    {
        TFormSair sair(this);
        if (sair.exec() != QDialog::Accepted)
            return;
    }
    if (!FechaTelas())
        return;
    menu->Barra()->Figura()->Para();
    if (Sessao::OpcaoSaida == TFormSair::TrocarDeUsuario) {
        TrocaUsuario();
        return;
    }
    fechamentoLiberado = true;
    e->accept();
    GanchosSessao::Encerra();
}

namespace {
template <class T>
QWidget *abrePorNumero(const QString &numero)
{
    if (numero.trimmed().isEmpty())
        return nullptr;
    T *f = AbreTela<T>(true);
    if (f)
        f->MostraNumero(numero);
    return f;
}
} // namespace

QWidget *TFormMain::AbreExamesDaConsulta(const QString &numero) { return abrePorNumero<TFormExames>(numero); }

QWidget *TFormMain::AbreConsultaPorNumero(const QString &numero) { return abrePorNumero<TFormConsultas>(numero); }
