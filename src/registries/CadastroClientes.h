#pragma once
#include "RegrasClientes.h"
#include "TFormCadastro.h"
#include <QHash>
#include <QSet>
#include <QStringList>

class CampoBusca;
class GradeRegistros;
class PaginaFilha;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// The screen of a Clientes registry, written once for companies and patients: page
// "Listagem" with the coloured list and its legend, page "Manutenção" with the
// sub-pages "Geral", "Endereço" and "Complementares" (tab bar at the bottom), the
// masks and key filters of phones, tax numbers and state registration, the city
// buttons and names, the copy of the address into the correspondence group, "Ver no
// mapa", the 180-day notice, and page "Ocorrências" with its own toolbar.
class TFormClientes : public TFormCadastro
{
    Q_OBJECT
public:
    const PerfilClientes &Perfil() const { return perfil; }
    QTabWidget *SubPaginas() const { return subPaginas; }
    PaginaFilha *Ocorrencias() const { return ocorrencias; }
    PaginaFilha *Contatos() const { return contatos; }
    // The city lookup fields of the address groups and the names beside their codes.
    CampoBusca *Cidade(bool correspondencia) const { return correspondencia ? cidadeCob : cidadeResidencia; }
    QLabel *NomeCidade(bool correspondencia) const;

    // The colour of a list row: red for a defaulting client, otherwise by status.
    static QColor CorLinha(const QString &situacao, bool inadimplente);
    // The text "Ver no mapa" searches for ("" when the group is empty).
    QString TextoMapa(bool correspondencia) const;
    // Page "Manutenção" entered: the 180-day notice.
    void AvisaDesatualizado();

protected:
    // 'geral': the rows of sub-page "Geral", each a list of columns laid side by side.
    TFormClientes(const PerfilClientes &perfil, const DefinicaoCadastro &definicao, const QList<QStringList> &geral,
                  const QString &grupoResidencia, QWidget *parent, const QSqlDatabase &db);

    QGridLayout *GradeGeral() const { return gradeGeral; }
    QWidget *PaginaComplementares() const { return complementares; }
    int LinhaLivreGeral() const;

private:
    void montaManutencao(const QList<QStringList> &geral, const QString &grupoResidencia);
    QWidget *grupoEndereco(const QString &titulo, bool correspondencia);
    void montaOcorrencias();
    void montaLegenda();
    void mostraRegistro();
    void aplicaMascaraTelefone(QLineEdit *e);
    void aplicaMascaraIE();
    void atualizaNomesCidades();
    void focoPedido(const QString &coluna);
    void copiaEndereco();
    void paginaTrocada(int indice);
    void carregaTiposContato();
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    PerfilClientes perfil;
    QSqlDatabase banco;
    QTabWidget *subPaginas = nullptr;
    QGridLayout *gradeGeral = nullptr;
    QWidget *complementares = nullptr;
    QWidget *grupoCob = nullptr;
    CampoBusca *cidadeResidencia = nullptr;
    CampoBusca *cidadeCob = nullptr;
    QStringList fones;
    PaginaFilha *contatos = nullptr;
    PaginaFilha *ocorrencias = nullptr;
    std::shared_ptr<QHash<qint64, QString>> tiposContato = std::make_shared<QHash<qint64, QString>>();
};

// The list of a Clientes registry (companies or patients) and its colours: shared by
// the registry screens and the company selection dialog.
namespace ListaClientes {
// The grid's columns; 'extras' are read but hidden.
QList<ColunaRegistro> Colunas(const PerfilClientes &p, const QSqlDatabase &db);
QStringList ColunasOcultas();
// Paints each row of the grid in the colour of its client.
void ColoreGrade(GradeRegistros *grade, const QSqlDatabase &db, const QStringList &ocultas = ColunasOcultas());
// The legend "STATUS :" ... under a grid.
QWidget *Legenda(QWidget *pai);
} // namespace ListaClientes
