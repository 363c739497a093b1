#!/usr/bin/python3
# An independent reader and writer of the backup container, for the tests:
#   LeitorQvx.py read CONTAINER OUTDIR    -> writes each stored file into OUTDIR, prints
#                                            "name size" per file; exit 1 when malformed
#   LeitorQvx.py write CONTAINER FILE...  -> writes a container of the files
import os
import struct
import sys
import zlib


def ler(caminho, pasta):
    with open(caminho, 'rb') as f:
        dados = f.read()
    pos = 0

    def inteiro():
        nonlocal pos
        if pos + 8 > len(dados):
            raise ValueError('short')
        (v,) = struct.unpack_from('<q', dados, pos)
        pos += 8
        return v

    quantidade = inteiro()
    if quantidade < 1:
        raise ValueError('count')
    for _ in range(quantidade):
        tamanho_nome = inteiro()
        nome = dados[pos:pos + tamanho_nome].decode('latin-1')
        pos += tamanho_nome
        tamanho = inteiro()
        d = zlib.decompressobj()
        conteudo = d.decompress(dados[pos:])
        if not d.eof:
            raise ValueError('incomplete stream')
        pos = len(dados) - len(d.unused_data)
        if len(conteudo) != tamanho:
            raise ValueError('size')
        with open(os.path.join(pasta, nome), 'wb') as s:
            s.write(conteudo)
        print(nome, tamanho)
    if pos != len(dados):
        raise ValueError('trailing bytes')


def escrever(caminho, arquivos):
    with open(caminho, 'wb') as s:
        s.write(struct.pack('<q', len(arquivos)))
        for a in arquivos:
            nome = os.path.basename(a).encode('latin-1')
            with open(a, 'rb') as f:
                conteudo = f.read()
            s.write(struct.pack('<q', len(nome)) + nome + struct.pack('<q', len(conteudo)))
            s.write(zlib.compress(conteudo))


if __name__ == '__main__':
    try:
        if sys.argv[1] == 'read':
            ler(sys.argv[2], sys.argv[3])
        else:
            escrever(sys.argv[2], sys.argv[3:])
    except ValueError as e:
        print('malformed:', e, file=sys.stderr)
        sys.exit(1)
