#pragma once
#include <QMainWindow>
#include <QPixmap>
#include <array>

class FormataDica;
class MenuPrincipal;
class QLabel;
class QMdiArea;
class TFormSplash;
class VerificacoesPeriodicas;
class TrataTeclas;

// The MDI frame every screen opens in. Its creation runs the start-up steps; when
// one fails, FalhaAbertura is set and the program ends before the window shows.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(TFormSplash *splash = nullptr, QWidget *parent = nullptr);
    ~TFormMain() override;

    // Runs the start-up steps in order; false (and FalhaAbertura) on the first failure.
    bool ExecutaInicializacao();

    QMdiArea *AreaMdi() const { return mdi; }
    QLabel *PainelStatus(int i) const { return paineis.at(static_cast<size_t>(i)); }
    void AtualizaData();
    const QPixmap &Fundo() const { return fundo; }

    static TFormMain *Instancia();

    // The medical agenda's openers: a new exam attendance (TFormExames), respectively
    // consultation (TFormConsultas), window showing that number on its record page.
    // Nothing for an empty number; otherwise the window.
    static QWidget *AbreExamesDaConsulta(const QString &numero);
    static QWidget *AbreConsultaPorNumero(const QString &numero);

    // The menu: tabs over the button bar (MenuPrincipal). After a login the bar is
    // opened and pinned (MostraMenu, FixaMenu); FechaMenu closes it when the user
    // is changed.
    MenuPrincipal *Menu() const { return menu; }
    void PreparaMenu();
    void MostraMenu();
    void RecolheMenu();
    void FixaMenu();
    void FechaMenu();

    // The session. MostraLogin shows the login box modally over the window; closing
    // it without a login ends the application. AposLogin opens and pins the menu.
    // Closing the window asks TFormSair whether to leave or to change user; both
    // close every screen first (FechaTelas, last opened first), and a screen that
    // refuses to close (unsaved work kept) stops them.
    void MostraLogin();
    // Also tells the user about pending agenda items and messages (AvisaAgendaRecados).
    void AposLogin();
    // TimerVerificacoes and its pass: the parameters screen starts it after a save.
    VerificacoesPeriodicas *Verificacoes() const { return verificacoes; }
    bool FechaTelas();
    void TrocaUsuario();

protected:
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void escreveSplash(const QString &texto);
    void carregaFundo();
    void ajustaPaineis();

    TFormSplash *splash;
    QMdiArea *mdi;
    MenuPrincipal *menu;
    TrataTeclas *trataTeclas;
    FormataDica *formataDica;
    std::array<QLabel *, 4> paineis{};
    QPixmap fundo;
    VerificacoesPeriodicas *verificacoes = nullptr;
    bool fechamentoLiberado = false;   // "Sair do sistema" chosen: the window may close
};
