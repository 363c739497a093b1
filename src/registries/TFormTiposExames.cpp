/*
 * Defines the exam-type registry and the check that decides whether a type may be deleted.
 * Relacionamentos counts, in one select, the rows naming the type in five tables and turns each
 * non-zero or missing count into a message line. validaExclusao uses those lines to refuse a
 * deletion and show every reason at once. depoisDeGravar reloads the exam types kept in memory
 * after each save.
 */
#include "TFormTiposExames.h"
#include "Mensagens.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegistroEditavel.h"
#include "TextosTelas.h"

namespace TiposExames {

bool Relacionamentos(const QSqlDatabase &db, qint64 codigo, QStringList &linhas)
{
    // Built once; this order fixes both the order of the select's result columns and the order of
    // the returned lines.
    static const QList<QPair<const char *, const char *>> tabelas = {
        {"AgendaMedicaExames", "- Está relacionado a alguma agenda médica;"},
        {"ConsultasAnexos", "- Está relacionado a algum resultado de exame da tela Consulta/Exame;"},
        {"ConsultasExames", "- Está relacionado a alguma solicitação de exame da tela Consulta/Exame;"},
        {"TabPrecoEmpresaExames", "- Está relacionado a alguma tabela de preço de empresas;"},
        {"TabPrecoMedicoExames", "- Está relacionado a alguma tabela de preço de médicos;"},
    };
    // one query counts the rows of every table that names the type
    QStringList contagens;
    // For codigo 7 the first part is "(select count(*) from AgendaMedicaExames where TECodigo =
    // 7)", and the five parts are joined with commas into one select list.
    for (const auto &t : tabelas)
        contagens << QStringLiteral("(select count(*) from %1 where TECodigo = %2)")
                         .arg(QLatin1String(t.first), QString::number(codigo));
    bool ok = false;
    const TRetornaSQLCampos c = RetornaSqlCampos(QStringLiteral("select ") + contagens.join(QStringLiteral(", ")),
                                                 {.db = db, .ok = &ok});
    // linhas is emptied before the failure check, so a false return never leaves lines from an
    // earlier call.
    linhas.clear();
    if (!ok)
        return false;
    for (int i = 0; i < tabelas.size(); ++i) {
        // Fields are read from index 1, so c[i + 1] is the count for tabelas[i]; with counts 0, 3,
        // 0, 0, 0 only the ConsultasAnexos line is returned.
        const QString n = c[i + 1].trimmed();
        // a count that did not come back is no reason to let the type go
        if (n.isEmpty() || n != QLatin1String("0"))
            linhas << QString::fromUtf8(tabelas.at(i).second);
    }
    return true;
}

DefinicaoCadastro Definicao(const QSqlDatabase &db)
{
    DefinicaoCadastro d;
    d.titulo = QStringLiteral("Tipos de exames");
    d.tela = TextosTelas::TiposExames;
    d.tabela = QStringLiteral("TiposExames");
    d.chave = QStringLiteral("TECodigo");
    d.tamanho = QSize(600, 420);
    d.conjuntoUnico = true;
    d.releAoAtivar = true;
    d.lista = {
        {QStringLiteral("TECodigo"), QStringLiteral("Código"), TipoDado::Inteiro},
        {QStringLiteral("TEDescricao"), QStringLiteral("Descrição"), TipoDado::Texto, 2, 60},
    };
    d.colunaBusca = QStringLiteral("TEDescricao");
    d.rotuloBusca = QStringLiteral("Descrição :");
    d.campos = {
        CampoCadastro::Codigo(QStringLiteral("TECodigo"), QStringLiteral("Código")),
        CampoCadastro::Texto(QStringLiteral("TEDescricao"), QStringLiteral("Descrição"), 100).Maiusculas().Largura(60),
    };
    d.validacoes = {ValidacaoCadastro::Obrigatorio(QStringLiteral("TEDescricao"),
                                                   QStringLiteral("Necessário informar a descrição !"))};
    UnicidadeCadastro descricao({QStringLiteral("TEDescricao")}, QStringLiteral("Tipo de exame já cadastrado !"));
    descricao.indice = QStringLiteral("UK_TiposExames_Descricao");
    d.unicos = {descricao};
    // no exchange slot is written by a save
    d.areaTroca = {QString()};
    // the attendance screens read the exam types kept in memory
    d.depoisDeGravar = [db](RegistroEditavel &) { Parametros::CarregaTiposExames(db); };
    // Three outcomes: the query failed, so the deletion is refused with no message here; no lines
    // came back, so it is allowed; otherwise every reason is shown and the deletion is refused.
    d.validaExclusao = [](RegistroEditavel &r, qint64 codigo) {
        QStringList linhas;
        if (!Relacionamentos(r.Banco(), codigo, linhas))
            return false;
        if (linhas.isEmpty())
            return true;
        // The warning is the heading, a blank line, then one reason per line; a type used by an
        // agenda and by a company price table gives two lines.
        MsgAviso(QStringLiteral("Este tipo de exame não pode ser excluído pois:") + QuebraLinha() + QuebraLinha()
                 + linhas.join(QuebraLinha()) + QuebraLinha());
        return false;
    };
    return d;
}

} // namespace TiposExames
