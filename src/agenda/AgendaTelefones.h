#pragma once
#include "DefinicaoCadastro.h"
#include "TFormCadastro.h"
#include <QSqlDatabase>

class CampoBusca;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The phone book: people and companies the staff call (table Empresas), apart from the
// clinic's client companies and patients.
namespace AgendaTelefones {

DefinicaoCadastro Definicao();

// TipoFJ received a value: a person ("F") loses the trade name, CNPJ and state
// registration; anything else loses the CPF and RG.
void TrocaTipo(RegistroEditavel &r);
// The check made when a field is left with a changed value; false refuses it (the
// message shown, the focus asked back).
bool ConfereCampo(RegistroEditavel &r, const QString &coluna);
// The city lookup of the address: "NAME-UF" beside the code.
DefinicaoBusca BuscaCidade();

} // namespace AgendaTelefones

// "Agenda telefônica": page "Listagem" (with "Impressão") and page "Manutenção" with the
// inner pages "Dados" and "Endereço" (tab strip at the bottom), the person and company
// groups that follow TipoFJ, "Enviar e-mail", "Abrir Home Page" and a clock.
class TFormAgendaTelefones : public TFormCadastro
{
    Q_OBJECT
public:
    explicit TFormAgendaTelefones(QWidget *parent = nullptr, const QSqlDatabase &db = QSqlDatabase::database());

    QTabWidget *SubPaginas() const { return subPaginas; }
    QGroupBox *GrupoPessoaFisica() const { return grupoFisica; }
    QGroupBox *GrupoPessoaJuridica() const { return grupoJuridica; }
    QPushButton *BotaoImpressao() const { return impressao; }
    // "Enviar e-mail" and "Abrir Home Page".
    void EnviaEmail();
    void AbreHomePage();
    // "Impressão": the listing, when the right "Agenda: Telefônica: Impressão" is granted.
    void Imprime();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void monta();
    void mostraTipo();
    void focoPedido(const QString &coluna);

    QSqlDatabase banco;
    QTabWidget *subPaginas = nullptr;
    QGroupBox *grupoFisica = nullptr;
    QGroupBox *grupoJuridica = nullptr;
    QPushButton *impressao = nullptr;
    QLabel *relogio = nullptr;
};
