#pragma once
#include "ClienteFtp.h"
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class FilaTransferencia;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

// "Envio / Recebimento de arquivos": a queue of files sent to ("Env") or received from
// ("Rec") the support FTP server whose settings Parametros keeps. "Iniciar" connects,
// sends, receives and disconnects; "Parar" aborts the running transfer and ends both
// passes; received files may be opened, and an entry may end the application.
//
// From code (the online update):
//     auto *t = new TFormFtpEnviaRecebeArquivos;
//     t->DefineVerificacao([&](const QString &arquivo, const QString &nome) { return confereSha256(arquivo); });
//     t->AdicionaArquivo(QStringLiteral("Rec"), pastaFtp, pastaLocal, nome, true, true);
//     t->Iniciar();   // returns when the queue has been processed
//
// A received file asked to be opened is opened through the launcher only when the
// verification hook (if one is set) accepts it; a file that would run code is never
// opened without a hook that accepted it. Sends go to this installation's own folder
// under the remote folder of the entry that was current when the connection was made
// (PastaDaInstalacao).
class TFormFtpEnviaRecebeArquivos : public QWidget
{
    Q_OBJECT
public:
    explicit TFormFtpEnviaRecebeArquivos(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    ~TFormFtpEnviaRecebeArquivos() override;

    // Appends a queue entry with an empty status ("Env"/"Rec", remote folder, local
    // folder, file name, open after receiving, end the application after the pass).
    void AdicionaArquivo(const QString &entSai, const QString &diretorioFtp, const QString &diretorioLocal,
                         const QString &nomeArquivo, bool abrirArquivo, bool fecharSistema);
    // The "Iniciar" button: connect, send pass, receive pass, disconnect.
    void Iniciar();
    // The "Parar" button.
    void Parar();
    // The "Remover" button: deletes the current entry.
    void Remover();

    // Decides whether a received file may be opened (a SHA-256 published by an
    // authenticated source): false marks the entry "ERRO" and deletes the file.
    using Verificacao = std::function<bool(const QString &arquivoLocal, const QString &nomeArquivo)>;
    void DefineVerificacao(Verificacao v) { verificacao = std::move(v); }

    FilaTransferencia *DbMemory() const { return fila; }
    QTableView *Grade() const { return grade; }
    QPushButton *BotaoIniciar() const { return btIniciar; }
    QPushButton *BotaoParar() const { return btParar; }
    QPushButton *BotaoRemover() const { return btRemover; }
    QPushButton *BotaoFechar() const { return btFechar; }
    QLabel *Situacao() const { return lbSituacao; }
    QProgressBar *Barra() const { return barra; }
    ClienteFtp *Cliente() { return &cliente; }
    bool EmTransferencia() const { return emTransferencia; }
    // An entry received with "Fechar sistema" asked the application to end.
    bool EncerramentoPedido() const { return encerrar; }

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void abreFila();
    void status(const QString &texto);
    bool conecta();
    void passaEnvio();
    void passaRecebimento();
    void desconecta();
    bool recebe(int linha);
    bool abrePasta(const QString &pasta, bool cria);
    void iniciaTransferencia(bool recebendo, qint64 esperado);
    void fimTransferencia();
    void progresso(qint64 feitos, qint64 total, double kbPorSegundo);
    void habilita(bool processando);

    QSqlDatabase db;
    FilaTransferencia *fila;
    QTableView *grade;
    QPushButton *btIniciar, *btParar, *btRemover, *btFechar;
    QLabel *lbSituacao;
    QProgressBar *barra;
    ClienteFtp cliente;
    Verificacao verificacao;
    QString pastaEnvio;
    bool processando = false;
    bool emTransferencia = false;
    bool recebendo = false;
    qint64 tamanhoEsperado = 0;
    double taxa = 0;
    int escala = 1; // the bar counts bytes, or KB for files past its range
    bool encerrar = false;
};
