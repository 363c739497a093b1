#pragma once
#include "ProcessaBackup.h"
#include <QDateTime>
#include <QSqlDatabase>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// "Backup do sistema": the chosen database copied by its engine, compressed into a
// ".qvx" container in the backup folder, optionally copied to an alternative folder;
// for the support user also the restore of a container into a new database. One window
// at a time (the menu and the periodic check reuse it). Closing records the reminder's
// time.
class TFormBackUp : public QWidget
{
    Q_OBJECT
public:
    explicit TFormBackUp(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    ~TFormBackUp() override;

    // What the screen asks a person besides messages: a folder, a backup file, the name
    // of the new database or file. The program opens dialogs; tests answer.
    enum class Escolha { PastaAlternativa, ArquivoBackup, BancoNovo };
    using Escolhas = std::function<QString(Escolha, const QString &titulo)>;
    static void DefineEscolhas(Escolhas escolhas);   // empty: the dialogs

    QComboBox *ListaBancos() const { return bancos; }
    QLineEdit *CaixaArquivo() const { return arquivo; }
    QCheckBox *CaixaDataHora() const { return dataHora; }
    QLabel *RotuloUltimoBkp() const { return ultimoBkp; }
    QLabel *RotuloStatus() const { return status; }
    QProgressBar *Progresso() const { return progresso; }
    QPushButton *BotaoProcessar() const { return processar; }
    QPushButton *BotaoEnviar() const { return enviar; }
    QPushButton *BotaoRestaurar() const { return restaurar; }
    QWidget *PainelServidor() const { return painelServidor; }
    QWidget *AvisoEstacao() const { return avisoEstacao; }
    // The container written by the last backup of this window (empty before).
    QString UltimoContainer() const { return ultimoContainer; }
    bool Trabalhando() const { return trabalhando; }

    // The database change: the screen's connection goes to the chosen database, its
    // backup values are read and the names computed again.
    void MudaBanco();
    // "&Processar Backup".
    void ProcessarBackup();
    // The support user's restore into a new database.
    void RestaurarBackup();
    // The upload: a copy of the last container sent to this installation's folder of the
    // support FTP server (the settings kept in Parametros), then removed.
    void EnviarNuvem();

signals:
    // Every status text, as it is shown.
    void StatusMudou(const QString &texto);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QString conexao() const;
    bool abreConexao(const QString &banco);
    void mostraUltimo();
    void mostraNomes();
    void vivo();
    void mostraStatus(const QString &texto);
    void defineProgresso(qint64 feitos, qint64 total);
    // The status, progress and painting of this window for the work of the rules.
    ProcessaBackup::Avisos avisosTela();
    void ocupado(bool sim);

    QSqlDatabase db;      // the program's connection
    QSqlDatabase banco;   // the screen's own, on the chosen database
    QString pasta;
    QDateTime ultimo;
    QString ultimoContainer;
    bool emArquivo = false;
    bool trabalhando = false;

    QLabel *nomeServidor;
    QComboBox *bancos;
    QLineEdit *arquivo;
    QCheckBox *dataHora;
    QLabel *ultimoBkp;
    QPushButton *processar;
    QWidget *painelServidor;
    QLabel *localAlternativo;
    QLabel *status;
    QProgressBar *progresso;
    QPushButton *enviar;
    QWidget *avisoEstacao;
    QPushButton *restaurar;
};
