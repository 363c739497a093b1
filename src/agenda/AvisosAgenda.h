#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <functional>

class QTimer;

// The reminders of the personal agenda and the telephone messages, and the main window's
// verification pass that repeats them.
namespace AvisosAgenda {

struct Contagem {
    bool lida = false;   // false: the counts could not be read (no reminder)
    int agenda = 0;
    int recados = 0;
};
// The logged user's pending agenda items and messages. At login every pending item and
// every message counts; afterwards only the items whose notice time has come and the
// messages not yet seen.
Contagem Conta(bool login, const QSqlDatabase &db = QSqlDatabase::database());

// Plays PastaSistema + "AvisoAgenda.wav" without waiting, when the file exists; no audio
// device only means no sound. Tests put a recorder in its place.
void TocaAviso();
using Tocador = std::function<void(const QString &arquivo)>;
void DefineTocador(Tocador tocador);   // empty: Qt Multimedia

// AvisaAgendaRecados: counts, plays the sound once, and opens the personal agenda on the
// user's items of today and the messages screen with every message, each only when it
// is not open yet.
void AvisaAgendaRecados(bool login, const QSqlDatabase &db = QSqlDatabase::database());

} // namespace AvisosAgenda

// TimerVerificacoes and its pass: idle until the parameters screen starts it, then every
// minute the workstation clock, the version, the cached parameters, the reminders, the
// backup check and the background picture are brought in step with the database.
class VerificacoesPeriodicas : public QObject
{
    Q_OBJECT
public:
    explicit VerificacoesPeriodicas(QObject *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    QTimer *Temporizador() const { return timer; }
    // What the parameters screen does after saving: the first pass in 500 ms.
    void Inicia();
    // One pass; false when a step failed (the timer then stays stopped).
    bool Passo();

    // The backup check (the backup screen, when it exists, opens itself from here).
    std::function<void()> verificaBackup;
    // The main window's background loaded again from the picture file.
    std::function<void(const QString &arquivo)> defineFundo;

private:
    bool atualizaFundo();

    QSqlDatabase db;
    QTimer *timer;
};
