#include "GuiaExames.h"
#include "Configuracoes.h"
#include "Datas.h"
#include "Mascaras.h"
#include "ModeloRegistros.h"
#include "NFuncoesADO.h"
#include "Parametros.h"
#include "RegrasAtendimento.h"
#include "Relogio.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString cfg(const char *chave)
{
    return Configuracoes::Valor(QStringLiteral("Clinica/") + QLatin1String(chave)).trimmed();
}

QString data(const QVariant &v, const QString &formato = QStringLiteral("dd/MM/yyyy"))
{
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return {};
    return Parametros::DataHora(v).toString(formato);
}

} // namespace

bool MontaGuiaExames(const QSqlDatabase &db, qint64 numero, Relatorio &r, const QString &tela)
{
    const QString n = QString::number(numero);
    const QString sql =
        QStringLiteral("select C.ConsNumero, C.ConsData, M.ForNome as Medico, "
                       "coalesce(nullif(P.CliNomeFantasia, ''), P.CliNome) as Paciente, "
                       "coalesce(P.CliEnd, '') || ', ' || coalesce(P.ClieEndNumero, '') as Endereco, P.CliEndBairro, "
                       "Cid.Nome as Cidade, Cid.UF, P.CliRG, P.ClieCPF, C.ConsPacienteNasc, P.CliFone, P.CliCelular, "
                       "coalesce(nullif(E.CliNomeFantasia, ''), E.CliNome) as Empresa, C.ConsPacienteEmpresaMatricula, "
                       "P.ClieEmail, C.ConsDescricao, C.ConsFormaCobranca "
                       "from Consultas C left join Fornecedores M on M.ForCod = C.ConsMedico "
                       "left join Clientes P on P.CliCodigo = C.ConsPaciente "
                       "left join Cidades Cid on Cid.CidCodigo = P.CliEndCodCidade "
                       "left join Clientes E on E.CliCodigo = C.ConsPacienteEmpresa "
                       "where C.ConsNumero = 0")
        + n;
    GravaArquivoTexto(sql, QStringLiteral("SQL_Impressao_Exame.sql"), true);
    ModeloRegistros::ConcluiLeituras(db);
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        TrataFalhaSql(db, sql, e, tela, true, true);
        return false;
    }
    if (!q.next())
        return false;
    const QSqlRecord a = q.record();
    q = QSqlQuery();
    auto t = [&a](const char *c) { return a.value(QLatin1String(c)).toString().trimmed(); };
    const bool avulso = t("ConsFormaCobranca") == QLatin1String("A");

    QSqlQuery e(db);
    const QString sqlExames = QStringLiteral("select T.TEDescricao, X.ConsExSubTotalEmpresa from ConsultasExames X "
                                             "left join TiposExames T on T.TECodigo = X.TECodigo where X.ConsNumero = ")
                              + n + QStringLiteral(" order by X.ConsExSeq");
    if (!e.exec(sqlExames)) {
        const QSqlError erro = e.lastError();
        e = QSqlQuery();
        TrataFalhaSql(db, sqlExames, erro, tela, true, true);
        return false;
    }
    Relatorio::Grupo g;
    RegrasAtendimento::Centavos total = 0;
    while (e.next()) {
        const RegrasAtendimento::Centavos v = RegrasAtendimento::LeValor(e.value(1).toString()).value_or(0);
        total += v;
        Relatorio::Detalhe d;
        d.celulas << e.value(0).toString();
        if (avulso)
            d.celulas << RegrasAtendimento::ValorReais(v);
        g.detalhes << d;
    }
    e = QSqlQuery();

    r = Relatorio{};
    r.titulo = QStringLiteral("GUIA DE EXAMES - Nº ") + t("ConsNumero");
    r.cabecalho = Parametros::TituloRelatorios();
    const QString cep = cfg("CEP");
    r.filtros = {QStringLiteral("Razão Social : ") + cfg("RazaoSocial") + QStringLiteral("    CNPJ : ")
                     + MascaraCPFCNPJ(cfg("CNPJ"), QStringLiteral("C")) + QStringLiteral("    Insc. Estadual : ")
                     + cfg("InscEstadual"),
                 QStringLiteral("Endereço : ") + cfg("Endereco") + QStringLiteral("    CEP : ")
                     + AplicaMascara(cep, QStringLiteral("99999-999")) + QStringLiteral("    Cidade : ") + cfg("Cidade")
                     + QStringLiteral("    UF : ") + cfg("UF"),
                 QStringLiteral("Fone 1 : ") + MascaraTelefone(cfg("Fone1"), QStringLiteral("C"))
                     + QStringLiteral("    Fone 2 : ") + MascaraTelefone(cfg("Fone2"), QStringLiteral("C")),
                 QStringLiteral(" Dados do paciente "),
                 QStringLiteral("Nome : ") + t("Paciente") + QStringLiteral("    Data de nasc. : ")
                     + data(a.value(QStringLiteral("ConsPacienteNasc"))),
                 QStringLiteral("Endereço : ") + t("Endereco") + QStringLiteral(" ") + t("CliEndBairro")
                     + QStringLiteral("    Cidade : ") + t("Cidade") + QStringLiteral("    UF : ") + t("UF"),
                 QStringLiteral("RG : ") + (t("CliRG").isEmpty() ? QString() : AplicaMascara(t("CliRG"), QStringLiteral("99.999.999-9")))
                     + QStringLiteral("    CPF : ") + MascaraCPFCNPJ(t("ClieCPF"), QStringLiteral("C"))
                     + QStringLiteral("    Telefone : ") + MascaraTelefone(t("CliFone"), QStringLiteral("C"))
                     + QStringLiteral("    Celular : ") + MascaraTelefone(t("CliCelular"), QStringLiteral("C")),
                 QStringLiteral("E-mail : ") + t("ClieEmail"),
                 QStringLiteral("Empresa : ") + t("Empresa") + QStringLiteral("    Matrícula : ")
                     + t("ConsPacienteEmpresaMatricula"),
                 QStringLiteral("Data da solicitação : ") + data(a.value(QStringLiteral("ConsData")), QStringLiteral("dd/MM/yyyy HH:mm"))};
    r.colunas = {{QStringLiteral("EXAMES SOLICITADOS"), 4}};
    if (avulso)
        r.colunas << ColunaRelatorio{QStringLiteral("Valor"), 1, Qt::AlignRight};
    r.grupos = {g};
    r.resumo << QStringLiteral("Observação : ") + t("ConsDescricao");
    if (avulso)
        r.resumo << QStringLiteral("Total : ") + RegrasAtendimento::ValorReais(total);
    const QString cidade = cfg("Cidade");
    r.resumo << QString() << (cidade.isEmpty() ? QString() : cidade + QStringLiteral(", "))
                                 + DataPorExtenso(Relogio::Agora().date())
             << QString() << QStringLiteral("_______________________________________________") << t("Paciente")
             << QString()
             << QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -")
             << QStringLiteral("PROTOCOLO PARA ENTREGA DE LAUDO")
             << QStringLiteral("PACIENTE: ") + t("Paciente") + QStringLiteral("    DATA NASC.: ")
                    + data(a.value(QStringLiteral("ConsPacienteNasc")))
             << QStringLiteral("EXAME: __________________________________________ PREVISÃO: ____/____/________  ____:____");
    r.margensMm = QMarginsF(Parametros::MargemEsquerdaRelatorios(), Parametros::MargemSuperiorRelatorios(),
                            Parametros::MargemDireitaRelatorios(), 20);
    return true;
}
