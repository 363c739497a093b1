#pragma once
#include "ConferenciaGravacao.h"
#include "DefinicaoCadastro.h"
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <memory>

class ConjuntoRegistros;
class QSqlError;
class PesquisaLista;

// The editing rules of a registry, written once: the list and maintenance record sets,
// EstadoEdicao, and insert, edit, save, discard and delete with their checks in order,
// new codes, audit columns, the saved record kept in the list and exchange slot 1. No
// widgets: the screen (TFormCadastro) listens to the signals to switch pages, enable its
// panels and move the focus.
//
// Rights are asked only through GanchosAcesso::Permite with "I", "A" and "E", at the
// moment of inserting, changing and deleting.
class RegistroEditavel : public QObject
{
    Q_OBJECT
public:
    // EstadoEdicao
    enum { Navegando = 0, Inserindo = 1, Editando = 2, Excluindo = 3 };

    RegistroEditavel(const DefinicaoCadastro &definicao, const QSqlDatabase &db = QSqlDatabase::database(),
                     QObject *parent = nullptr);
    ~RegistroEditavel() override;

    const DefinicaoCadastro &Definicao() const { return def; }
    QSqlDatabase Banco() const { return db; }
    // The screen's name written with a failed statement in the error log.
    void DefineNomeTela(const QString &nome);

    ConjuntoRegistros *Lista() const { return lista; }
    ConjuntoRegistros *Manutencao() const { return manutencao; }
    PesquisaLista *Pesquisa() const { return pesquisa.get(); }
    int EstadoEdicao() const { return estadoEdicao; }
    // The fixed condition of the listings and duplicate checks (a child page's parent
    // record); the list is read again by the next search or Reabre.
    void DefineRestricao(const QString &restricao);

    // --- the maintenance record ---------------------------------------------------------
    QVariant Valor(const QString &coluna) const;
    // As an edit field shows it ("" for NULL).
    QString Texto(const QString &coluna) const;
    bool DefineValor(const QString &coluna, const QVariant &valor);
    // The record's code; -1 for none (a temporary code is below -1).
    qint64 Codigo() const;
    bool CodigoTemporario() const { return Codigo() < -1; }

    // --- child records ----------------------------------------------------------------
    // Makes this registry a child of 'pai' (its definition's 'filho' says how): its list
    // follows the parent's record, its rows carry the parent's code, and the parent's
    // save, discard and delete take its rows along when they are written with it.
    void DefinePai(RegistroEditavel *pai);
    RegistroEditavel *Pai() const { return pai; }
    const QList<RegistroEditavel *> &Filhos() const { return filhos; }
    // The parent's state allows inserting, editing or deleting rows.
    bool PaiPermite() const;
    // Reads the parent's rows again when the parent's record changed (or always when
    // forced); nothing while a row is pending.
    bool AcompanhaPai(bool forca = false);
    // True while this record or any child (at any depth) is being inserted or edited.
    bool EdicaoPendente() const;

    // --- D: the record chosen in the list ----------------------------------------------------
    // Reads the maintenance record of the list's current row (or none when the list is
    // empty); only when that row changed, unless forced. Nothing to do with one set.
    bool CarregaEscolhido(bool forca = false);
    // Opens the maintenance record set (empty) when it is not yet open.
    void GaranteAberto();
    // Reads the record shown again from the database, keeping it current (with one set,
    // the list is read again and its cursor put back on that record); nothing while an
    // insertion or an edit is pending here or in a child.
    bool Rele();

    // --- E to I --------------------------------------------------------------------------
    bool Incluir();
    // 'direito' names another rights text for the "A" than the screen's own.
    bool Alterar();
    bool Gravar();
    bool Descartar();     // after the toolbar's confirmation
    bool Excluir();       // after the toolbar's guard
    // Moving while a record is pending saves it first, as the record set always did.
    void Primeiro();
    void Anterior();
    void Proximo();
    void Ultimo();

    // --- J: closing ---------------------------------------------------------------------
    // True when the window may close: nothing pending, or "Yes" to the question (the
    // pending changes are dropped).
    bool PodeFechar();
    // The same question for this record and every child: children first, one question
    // for the first pending one; "Yes" drops every pending change.
    bool PodeFecharTudo();

    // --- K: audit -----------------------------------------------------------------------
    bool AuditoriaDisponivel() const;
    // Insert user, update user, insert time, update time, as texts.
    QStringList TextosAuditoria() const;

    // The screen checks its own widgets before a save (texts that are not values of
    // their kind); false cancels the save. Installed by the screen.
    std::function<bool()> conferenciaCampos;

    // Asks the screen to bring the field's page to the front and focus it.
    void Foco(const QString &coluna);
    // The first field a person types in.
    QString PrimeiroCampo() const;

signals:
    void estadoMudou();
    // Insertion (true) or edit (false) accepted: page "Manutenção" alone, panels enabled.
    void edicaoIniciada(bool inclusao);
    // Saved or discarded: panels disabled, every page visible again.
    void edicaoEncerrada();
    void focoPedido(const QString &coluna);
    // The record was written (code of the row).
    void gravado(qint64 codigo);
    void excluido(qint64 codigo);

private:
    // A definition without a key: the table holds one row (the parameters), which is read
    // at once and only changed; its origemLista, when set, is what the record is read from.
    bool unico() const { return def.chave.isEmpty(); }
    void defineEstado(int e);
    bool conferePendente();
    bool escreve(qint64 &codigo);
    bool referenciado(qint64 codigo);
    bool permite(const QString &letra) const;
    // PaiPermite, telling the definition's message when the parent's state refuses.
    bool confereEstadoPai() const;
    bool criaTemporario();
    static bool perguntaSaida(DefinicaoCadastro::PerguntaSaida p);
    // Drops every pending change of this record and its children (a temporary record
    // with its rows); false when that could not be stored.
    bool abandona();
    bool excluiTemporario();
    QString condicaoChave(qint64 codigo) const;
    QString condicaoPai() const;
    // The record's own code as the duplicate checks exclude it (-1: none).
    qint64 codigoProprio() const;
    void avisaDuplicado(const UnicidadeCadastro &u);
    QString sqlManutencao(const QString &condicao) const;
    bool ehColuna(const QString &a, const QString &b) const { return a.compare(b, Qt::CaseInsensitive) == 0; }

    DefinicaoCadastro def;
    QSqlDatabase db;
    QString nomeTela;
    ConjuntoRegistros *lista;
    ConjuntoRegistros *manutencao;
    std::unique_ptr<PesquisaLista> pesquisa;
    int estadoEdicao = Navegando;
    qint64 carregado = -2;   // code read into the maintenance set (-1: none, -2: never)
    RegistroEditavel *pai = nullptr;
    QList<RegistroEditavel *> filhos;
    qint64 codigoPaiLido = -3;   // the parent's code the child list was read for
    qint64 chaveEditada = -1;    // the stored key of the record being edited (a typed key may change)
    bool lida(const QString &coluna) const;
    ConferenciaGravacao conferencia{def, db};
};
