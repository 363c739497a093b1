#pragma once
#include "DefinicaoCadastro.h"
#include "Relatorio.h"
#include "TFormCadastro.h"
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QHash>
#include <memory>
#include <optional>

class CampoBusca;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The hours bank: per user, periods worked beyond the hours ("A", accumulate) and
// periods off ("B", deduct). A user's balance is the sum of + minutes for "A" and
// - minutes for any other type, shown as hours and minutes by F_ConverteSegHorasStr.
namespace BancoHoras {

// The users' login names the list shows, read before each listing (the list's rows are
// being read while a name is asked, so no statement may run then).
using NomesUsuarios = std::shared_ptr<QHash<qint64, QString>>;
bool CarregaNomes(const QSqlDatabase &db, const NomesUsuarios &nomes);

DefinicaoCadastro Definicao(const QSqlDatabase &db = QSqlDatabase::database(), NomesUsuarios nomes = {});

// Leaving "Início" or "Fim": an empty box passes; fewer than 5 characters ask for
// "00:00"; an hour above 23 or a minute of 60 or more is refused.
bool ConfereHora(const QString &texto);
// The time of a box already checked ("08:30"); invalid when it is not one.
QTime Hora(const QString &texto);

// The rows the list shows for a period (either date may be missing) and a user.
QString CondicaoLista(const QDate &inicio, const QDate &fim, std::optional<qint64> usuario);

// Another entry of the user whose period touches or overlaps [inicio, fim] (every bound
// included), the entry 'proprio' left out (-1: none).
bool Sobreposto(const QSqlDatabase &db, qint64 usuario, const QDateTime &inicio, const QDateTime &fim,
                qint64 proprio);
// "h:mm" of the stored entry's length ("" when there is no such entry).
QString Duracao(const QSqlDatabase &db, qint64 seq);

// The balance report: a period (either date may be missing) and a user (or every one).
struct FiltroBancoHoras {
    QDate inicio;
    QDate fim;
    std::optional<qint64> usuario;
    QString nick;   // the login name shown beside the user box
};
QString TextoFiltro(const FiltroBancoHoras &f);
// One row per entry in the period of every user with a non-zero opening or closing
// balance (a user without entries in the period gets one row without a start), ordered
// by login name and start: Nick, BHDataHoraInicio, BHDataHoraFim, BHMotivo, BHDebCred
// (the type word), TempoCorrido, SaldoInicial, SaldoTotal. The opening balance counts
// the entries that start before the first instant of "Data início"; the closing one
// those that end by the last second of "Data fim" (by now, without one).
QString ConsultaSaldos(const FiltroBancoHoras &f, const QSqlDatabase &db);
// False (after "Nenhuma informação localizada !") when nothing matched or the query failed.
bool MontaRelatorioBancoHoras(const FiltroBancoHoras &f, Relatorio &r, const QString &caption,
                              const QSqlDatabase &db = QSqlDatabase::database());

} // namespace BancoHoras

// "Banco de horas": page "Listagem" filtered by a period and a user (with "Todos", the
// legend, "Filtrar", the balance report and the reason of the current row below the
// grid) and page "Manutenção" with the user, the type, the date and the two times typed
// outside the record and copied into it at save time, the length and the reason.
class TFormBancoHoras : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormBancoHoras(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());
    TFormBancoHoras(QWidget *parent, const QSqlDatabase &db, BancoHoras::NomesUsuarios nomes);

    CampoBusca *UsuarioLista() const { return usuarioLista; }
    QCheckBox *CaixaTodos() const { return todos; }
    QLineEdit *DataInicio() const { return dataInicio; }
    QLineEdit *DataFim() const { return dataFim; }
    QPlainTextEdit *MotivoLista() const { return motivoLista; }
    QLineEdit *Data() const { return data; }
    QLineEdit *Inicio() const { return inicio; }
    QLineEdit *Fim() const { return fim; }
    QLabel *Horas() const { return horas; }
    QToolButton *BotaoImprimir() const { return imprimir; }

    // "Filtrar": false when the period was refused.
    bool Filtrar();
    void DefineTodos(bool marcado);
    BancoHoras::FiltroBancoHoras Filtro() const;
    // The print button: the balance report in a preview.
    void Imprimir();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;

private:
    void montaListagem();
    void montaManutencao();
    void mostraRegistro();
    void mostraMotivo();
    void ajustaColunas();
    bool validaPeriodo();

    QSqlDatabase banco;
    CampoBusca *usuarioLista = nullptr;
    QCheckBox *todos = nullptr;
    QLineEdit *dataInicio = nullptr;
    QLineEdit *dataFim = nullptr;
    QPushButton *filtrar = nullptr;
    QToolButton *imprimir = nullptr;
    QPlainTextEdit *motivoLista = nullptr;
    QLineEdit *data = nullptr;
    QLineEdit *inicio = nullptr;
    QLineEdit *fim = nullptr;
    QLabel *horas = nullptr;
    QString condicao;   // the list's condition of the last "Filtrar" or "Todos"
    BancoHoras::NomesUsuarios nomes;
};
