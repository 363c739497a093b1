#pragma once
#include "DefinicaoCadastro.h"
#include <QPointer>
#include <QSqlDatabase>
#include <QWidget>

class PaginaFilha;
class PainelPesquisa;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QTabWidget;
class QToolButton;
class QTimer;
class RegistroEditavel;
class TFrameDBToolBar;
class VinculoCampos;

// The registry screen: page "Listagem" (search group and grid) and page "Manutenção"
// (the fields, the editing toolbar and the "Auditoria" button), wired to a
// RegistroEditavel built from the screen's DefinicaoCadastro. A registry screen is a
// subclass that only passes its configuration:
//
//     class TFormTipoContato : public TFormCadastro
//     {
//         Q_OBJECT
//     public:
//         explicit TFormTipoContato(QWidget *parent = nullptr) : TFormCadastro(Definicao(), parent) {}
//         static DefinicaoCadastro Definicao();
//     };
//
// Extension points: a screen whose definition says 'disposicaoPropria' lays out the
// editors the base built (Campo, ConteinerCampo, RotuloCampo) on PainelCampos() itself;
// AdicionaBotaoRodape() puts a button beside the toolbar; AdicionaPagina() a further
// page; AdicionaFilho() a page of child records (PaginaFilha) that follows the record.
class TFormCadastro : public QWidget
{
    Q_OBJECT
public:
    explicit TFormCadastro(const DefinicaoCadastro &definicao, QWidget *parent = nullptr,
                           const QSqlDatabase &db = QSqlDatabase::database());
    ~TFormCadastro() override;

    RegistroEditavel *Registro() const { return registro; }
    QTabWidget *Paginas() const { return paginas; }
    QWidget *PaginaListagem() const { return paginaListagem; }
    QWidget *PaginaManutencao() const { return paginaManutencao; }
    QWidget *PainelCampos() const { return painelCampos; }
    PainelPesquisa *Pesquisa() const { return pesquisa; }
    TFrameDBToolBar *BarraFerramentas() const { return barra; }
    QToolButton *BotaoAuditoria() const { return botaoAuditoria; }
    VinculoCampos *Campos() const { return campos; }
    QWidget *Campo(const QString &coluna) const;
    // What a layout places for the field (the lookup field holding a code box).
    QWidget *ConteinerCampo(const QString &coluna) const;
    QLabel *RotuloCampo(const QString &coluna) const;
    // A box of the base's fields laid out in rows, each field's label on its left and the
    // last field of a row taking what the row leaves; a titled QGroupBox, or a plain
    // widget without margins when 'titulo' is empty.
    QWidget *GrupoCampos(const QString &titulo, const QString &nome, const QList<QStringList> &linhas) const;
    QTimer *TemporizadorLista() const { return temporizadorLista; }

    // A further page; its panel is enabled and disabled with the fields.
    void AdicionaPagina(QWidget *pagina, const QString &titulo);
    void RegistraPainel(QWidget *painel);
    // A page of child records: its list follows the record shown, its edits hide the
    // other pages, and closing the screen asks about its pending row too. With a
    // 'recipiente' (a group box of page "Manutenção") the rows are laid in it instead of
    // a page of their own, beside the record they belong to (an attendance's exams).
    PaginaFilha *AdicionaFilho(const DefinicaoCadastro &definicao, const QString &titulo,
                               QWidget *recipiente = nullptr);
    const QList<PaginaFilha *> &PaginasFilhas() const { return filhas; }
    // A button beside the editing toolbar of page "Manutenção".
    void AdicionaBotaoRodape(QAbstractButton *botao);
    // Brings every page and sub-page holding the widget to the front.
    static void MostraPaginasDe(QWidget *widget);

    // "C&adastrar" of a selection dialog: page "Manutenção", a new record, and the text
    // typed in the dialog copied into the field of the dialog's search column (when the
    // registry has one). False when the insertion was refused.
    bool PreparaCadastro(const QString &texto, const QString &colunaBusca);
    // K: the record audit window, when browsing a record.
    void MostraAuditoria();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    bool event(QEvent *evento) override;

private:
    void constroiCampos();
    void ativada();
    void habilitaPaineis(bool habilita);
    void paginaMudou(int indice);
    void focaCampo(const QString &coluna);

    RegistroEditavel *registro;
    VinculoCampos *campos;
    QTabWidget *paginas;
    QWidget *paginaListagem;
    QWidget *paginaManutencao;
    QWidget *painelCampos;
    PainelPesquisa *pesquisa;
    TFrameDBToolBar *barra;
    QToolButton *botaoAuditoria;
    QTimer *temporizadorLista;
    QList<QPointer<QWidget>> paineis;
    QList<PaginaFilha *> filhas;
    QHBoxLayout *linhaRodape = nullptr;
    QPointer<QWidget> janelaVigiada;
};
