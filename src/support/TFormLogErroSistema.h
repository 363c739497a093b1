#pragma once
#include <QSqlDatabase>
#include <QWidget>

class ConjuntoRegistros;
class GradeRegistros;
class GradeSqlLivre;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// "Suporte local": the system error log, a SQL console on the program's connection
// and canned maintenance scripts, for the maker's technicians (opened by the menu's
// local support button after the support user's release).
class TFormLogErroSistema : public QWidget
{
    Q_OBJECT
public:
    explicit TFormLogErroSistema(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    QTabWidget *Paginas() const { return paginas; }
    QTabWidget *PaginasResultado() const { return resultados; }
    QPlainTextEdit *Script() const { return script; }
    QPlainTextEdit *Mensagens() const { return mensagens; }
    GradeSqlLivre *Grade() const { return grade; }
    ConjuntoRegistros *Log() const { return log; }
    int Total() const;
    // The messages are shown in red (an error).
    bool MensagensEmErro() const { return emErro; }

    // Page "Erros do Sistema"
    void Atualizar();
    void Excluir();
    void Testar();
    void Limpar();
    // Page "SQL Script Executor"
    void Retornar();
    void Executar();
    void MostraOcultaResultados();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    QWidget *criaErros();
    QWidget *criaConsole();
    QWidget *criaFerramentas();
    void mostraLinha();
    void mostraConsole();
    void escreveMensagens(const QStringList &linhas, bool erro);
    void mostraResultados(QWidget *pagina);
    // What both console buttons do first: the grid's pending row written, "Executando...",
    // the text split into statements.
    QStringList iniciaExecucao();
    // An error of the console: red, with the time it took, the focus back in the text.
    void mostraErro(const QString &erro, qint64 milissegundos);

    QSqlDatabase db;
    QTabWidget *paginas;
    // errors
    ConjuntoRegistros *log;
    GradeRegistros *codigos;
    QLabel *total;
    QLineEdit *data;
    QLineEdit *usuario;
    QLineEdit *telaErro;
    QPlainTextEdit *scriptErro;
    QPlainTextEdit *mensagemErro;
    // console
    QPlainTextEdit *script;
    QWidget *areaResultados;
    QTabWidget *resultados;
    GradeSqlLivre *grade;
    QPlainTextEdit *mensagens;
    bool emErro = false;
};
