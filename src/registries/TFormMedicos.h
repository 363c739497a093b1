#pragma once
#include "DefinicaoCadastro.h"
#include "TFormCadastro.h"
#include <QSqlDatabase>

class CampoBusca;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

// The doctors: rows of Fornecedores with ForMedico "S" (the table also holds the retail
// suppliers, whose names and documents a doctor may not repeat).
namespace Medicos {

DefinicaoCadastro Definicao(const QSqlDatabase &db = QSqlDatabase::database());

// ForTipo changed: a legal person ("J") loses the natural person's CPF, RG, sex, birth
// date and parents' names; a natural person ("F") loses the CNPJ and the municipal
// registration, and an empty state registration becomes "ISENTO".
void TrocaTipo(RegistroEditavel &r);
// The check made when a field is left with a changed value; false refuses (the message
// shown, the focus asked back).
bool ConfereCampo(RegistroEditavel &r, const QString &coluna);
// The save checks, in order, each with its message, sub-page and field.
bool ConfereGravacao(RegistroEditavel &r);
// What refuses a deletion, in order: the retail rows, then the clinic's attendances,
// exams performed, price tables, closings and appointments that name the doctor.
QList<ReferenciaCadastro> Referencias();
// The city lookup of the two address groups (the names are read by the screen).
DefinicaoBusca BuscaCidade();

} // namespace Medicos

// "Cadastro de médicos": page "Listagem", page "Manutenção" with the sub-pages "Dados
// Gerais", "Endereço" and "Inf. Financeiras" (tab bar at the bottom), the natural- and
// legal-person groups that follow ForTipo, the phone and state-registration masks, the
// two city names, the copy of the address into the correspondence group and "Ver no
// mapa".
class TFormMedicos : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormMedicos(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    QTabWidget *SubPaginas() const { return subPaginas; }
    QGroupBox *GrupoPessoaFisica() const { return grupoFisica; }
    QGroupBox *GrupoPessoaJuridica() const { return grupoJuridica; }
    CampoBusca *Cidade(bool correspondencia) const { return correspondencia ? cidadeCob : cidadeEnd; }
    // The text "Ver no mapa" searches for ("" when the group is empty).
    QString TextoMapa(bool correspondencia) const;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void monta();
    QWidget *grupoEndereco(const QString &titulo, bool correspondencia);
    void mostraRegistro();
    void mostraTipo();
    void aplicaMascaraTelefone(QLineEdit *e);
    void aplicaMascaraIE();
    void atualizaNomesCidades();
    void copiaEndereco();
    void focoPedido(const QString &coluna);
    void subPaginaEscolhida(int indice);

    QSqlDatabase banco;
    QTabWidget *subPaginas = nullptr;
    QGroupBox *grupoFisica = nullptr;
    QGroupBox *grupoJuridica = nullptr;
    QWidget *grupoCob = nullptr;
    CampoBusca *cidadeEnd = nullptr;
    CampoBusca *cidadeCob = nullptr;
};
