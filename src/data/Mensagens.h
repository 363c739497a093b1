#pragma once
#include <QString>

class QSqlDatabase;

// Every message box of the program goes through one Mensageiro. The program installs
// one that shows QMessageBox; tests install a scripted one that records what was
// shown and answers questions from a queue.
class Mensageiro
{
public:
    enum class Tipo { Erro, Aviso, Confirma };
    virtual ~Mensageiro() = default;
    // Shows a box with the given title and text. For Confirma returns true only for
    // "Sim"; the other kinds return true.
    virtual bool Mostra(Tipo tipo, const QString &titulo, const QString &texto) = 0;
};

// Installs the messenger used from now on (not owned). Null restores the default one,
// which writes the message to the log and answers "Não" to every question.
void InstalaMensageiro(Mensageiro *m);
Mensageiro *MensageiroAtual();
// Shows through the current messenger, counting the boxes up (see MensagemNaTela).
bool MostraMensagem(Mensageiro::Tipo tipo, const QString &titulo, const QString &texto);
// True while a box shown by MostraMensagem waits for the person (its event loop runs).
bool MensagemNaTela();

// Errors and warnings shown while a unit of work (Transacao) is open wait until it has
// ended: they are queued on the outermost unit this thread began last and shown right
// after its COMMIT or ROLLBACK, so that no box waits for a person while the database
// is held. Questions cannot wait; no unit may be open when one is asked.
void MsgErro(const QString &texto);        // title "Erro"
void MsgAviso(const QString &texto);       // title "Atenção"
// The same error, tied to a connection: it waits only for a unit open on 'db' (the
// message of a failed statement of that connection).
void MsgErro(const QString &texto, const QSqlDatabase &db);
bool MsgConfirma(const QString &texto);    // title "Confirme", "Não" is the default
bool ConfirmaExclusao(const QString &detalhe = QString());
bool ConfirmaSaida(const QString &detalhe = QString());
QString QuebraLinha();                     // carriage return + line feed
