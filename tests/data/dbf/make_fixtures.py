#!/usr/bin/python3
"""Writes the dBase fixtures of the reader's tests with an independent writer,
Debian's python3-dbf (run with /usr/bin/python3 from this folder or anywhere).

The files are committed, so the tests do not depend on running this script.
Besides the tables it writes expected.json: for every fixture the fields and
the live records as this script meant them (not read back), tagged by kind:
{"i": int}, {"f": float}, {"t": text}, {"b": hex bytes}, or null.

python3-dbf writes dBase III, FoxPro 2 and Visual FoxPro, not dBase IV nor
dBase level 7; db4.dbf and db7.dbf are therefore rebuilt by this script from
the dBase III table it wrote (header byte, descriptors and memo blocks
rewritten, record bytes kept), following the published layouts.
"""

import datetime
import json
import math
import os
import shutil
import struct

import dbf

HERE = os.path.dirname(os.path.abspath(__file__))
# Fixed "last update" date in the headers, so that the files do not change
# from one run to the next.
STAMP = bytes([104, 6, 30])

expected = {}


# ---------------------------------------------------------------------------
# Writing helpers

def stamp(path):
    with open(path, 'r+b') as f:
        f.seek(1)
        f.write(STAMP)


def write_table(path, dbf_type, layout, rows, codepage='cp1252', deleted=(), memo_size=None):
    """layout: list of (name, type, length, decimals, extra); rows: list of value
    lists. Rows whose index is in deleted are written and then deleted."""
    for ext in ('.dbf', '.DBF', '.dbt', '.DBT', '.fpt', '.FPT'):
        base = os.path.splitext(path)[0]
        if os.path.exists(base + ext):
            os.remove(base + ext)
    parts = []
    for name, typ, length, dec, extra in layout:
        if typ in ('C',):
            s = '%s C(%d)' % (name, length)
        elif typ in ('N', 'F'):
            s = '%s %s(%d,%d)' % (name, typ, length, dec)
        else:
            s = '%s %s' % (name, typ)
        if extra:
            s += ' ' + extra
        parts.append(s)
    kwargs = dict(dbf_type=dbf_type, codepage=codepage)
    if memo_size:
        kwargs['memo_size'] = memo_size
    table = dbf.Table(path, '; '.join(parts), **kwargs)
    table.open(dbf.READ_WRITE)
    for row in rows:
        table.append(tuple(row))
    for i in deleted:
        dbf.delete(table[i])
    table.close()
    stamp(path)


def tag(value, typ, dec):
    if value is None or value is dbf.Null:
        return None
    if typ == 'C':
        # python3-dbf strips blanks around texts, so the data carries none.
        assert value == value.strip(), value
        return {'t': value}
    if typ == 'M':
        return {'t': value}
    if typ in ('N', 'F'):
        if dec == 0 and float(value) == int(value):
            return {'i': int(value)}
        return {'f': float(value)}
    if typ == 'I':
        return {'i': int(value)}
    if typ in ('Y', 'B'):
        return {'f': float(value)}
    if typ == 'L':
        return {'i': 1 if value else 0}
    if typ == 'D':
        return {'t': value.isoformat()}
    if typ == 'T':
        if value.time() == datetime.time(0, 0):
            return {'t': value.date().isoformat()}
        return {'t': value.strftime('%Y-%m-%d %H:%M:%S')}
    if typ in ('G', 'P'):
        return {'b': value.hex()}
    raise ValueError(typ)


def record_expected(key, layout, rows, codepage, deleted=()):
    records = []
    for i, row in enumerate(rows):
        if i in deleted:
            continue
        rec = []
        for (name, typ, length, dec, extra), value in zip(layout, row):
            rec.append(tag(value, typ, dec))
        records.append(rec)
    expected[key] = {
        'codePage': codepage,
        'fields': [[name, typ, length, dec] for name, typ, length, dec, extra in layout],
        'records': records,
    }


def field_list(text):
    """'CODICE C, GRUPPO C12, COSTO N, ...' -> layout with the sizes old files had."""
    layout = []
    for item in text.split(','):
        name, typ = item.split()
        letter = typ[0]
        size = typ[1:]
        if letter == 'C':
            layout.append((name, 'C', int(size) if size else 20, 0, None))
        elif letter == 'N':
            layout.append((name, 'N', 15, 2, None))
        elif letter == 'I':
            layout.append((name, 'I', 4, 0, None))
        elif letter == 'D':
            layout.append((name, 'D', 8, 0, None))
        elif letter == 'L':
            layout.append((name, 'L', 1, 0, None))
        elif letter == 'M':
            layout.append((name, 'M', 4, 0, None))
        else:
            raise ValueError(item)
    return layout


def for_dbase3(layout):
    """dBase III: memo references are 10 digits, and no I type (N(10,0) instead)."""
    out = []
    for name, typ, length, dec, extra in layout:
        if typ == 'M':
            out.append((name, 'M', 10, 0, extra))
        elif typ == 'I':
            raise ValueError('dBase III has no I field: ' + name)
        else:
            out.append((name, typ, length, dec, extra))
    return out


def rows_from_dicts(layout, dicts):
    rows = []
    for d in dicts:
        row = []
        for name, typ, length, dec, extra in layout:
            v = d.get(name)
            if v is None:
                v = {'C': '', 'M': '', 'I': 0}.get(typ)
            if typ in ('N', 'F') and isinstance(v, float):
                v = round(v, dec)
            row.append(v)
        rows.append(row)
    return rows


def ceil_cent(x):
    return math.ceil(round(x * 100, 6)) / 100


# ---------------------------------------------------------------------------
# Generic tables: every field kind, empty values, deleted records, long memos

LONG_MEMO = ''.join(
    'Riga %02d del capitolato: la muratura sarà eseguita a regola d\'arte, '
    'con malta bastarda e giunti di 1 cm.\r\n' % i for i in range(1, 21))

COMMON_FIELDS = [
    ('DESCR', 'C', 40, 0, None),
    ('RIENTRO', 'C', 12, 0, None),
    ('QUANTITA', 'N', 10, 3, None),
    ('PEZZI', 'N', 6, 0, None),
    ('GRANDE', 'N', 18, 0, None),
    ('PREZZO', 'F', 12, 2, None),
    ('DATA', 'D', 8, 0, None),
    ('ATTIVO', 'L', 1, 0, None),
    ('NOTE', 'M', 10, 0, None),
]
COMMON_ROWS = [
    ['Muratura in mattoni pieni àèéìòù €', 'a capo', 12.5, 3, 123456789012345, 45.2,
     datetime.date(2021, 3, 15), True, 'Prima riga: àèéìòù €\r\nSeconda riga'],
    ['Record cancellato', '', 1.0, 1, 1, 1.0, datetime.date(2000, 1, 1), True, 'da non leggere'],
    ['', '', None, None, None, None, None, None, ''],
    ['Intonaco civile', '', -3.25, -7, 0, 0.5, datetime.date(1999, 12, 31), False, LONG_MEMO],
    ['Pavimento in gres', '', 0.0, 0, -98765, 1234567.89, datetime.date(2004, 2, 29), None, 'Nota breve'],
]
COMMON_DELETED = (1,)


def write_common():
    write_table(os.path.join(HERE, 'db3.dbf'), 'db3', COMMON_FIELDS, COMMON_ROWS, deleted=COMMON_DELETED)
    record_expected('db3.dbf', COMMON_FIELDS, COMMON_ROWS, 1252, COMMON_DELETED)

    write_table(os.path.join(HERE, 'fox.dbf'), 'fp', COMMON_FIELDS, COMMON_ROWS, deleted=COMMON_DELETED,
                memo_size=64)
    record_expected('fox.dbf', COMMON_FIELDS, COMMON_ROWS, 1252, COMMON_DELETED)


# python3-dbf gives every field a bit of _NullFlags, Visual FoxPro only the
# nullable ones: with the nullable fields first both agree.
VFP_FIELDS = [
    ('NULLO', 'N', 8, 2, 'null'),
    ('TESTO', 'C', 20, 0, 'null'),
    ('CODICE', 'C', 10, 0, None),
    ('INTERO', 'I', 4, 0, None),
    ('VALUTA', 'Y', 8, 0, None),
    ('ORARIO', 'T', 8, 0, None),
    ('DOPPIO', 'B', 8, 0, None),
    ('IMMAGINE', 'G', 4, 0, None),
    ('NOTE', 'M', 4, 0, None),
]
VFP_ROWS = [
    [1.5, 'però', 'A1', -7, 1234.5625, datetime.datetime(2021, 3, 4, 5, 6, 7), 2.25, b'\x00\x01GIF\xff', 'àèé'],
    [dbf.Null, dbf.Null, 'A2', 2147483000, -0.5, datetime.datetime(2020, 1, 1, 23, 59, 59), -1e-3, None, None],
    [0.0, '', 'A3', 0, 0.0, datetime.datetime(1999, 12, 31, 0, 0, 0), 0.0, None, 'x' * 300],
    [1.0, 'cancellato', 'CANC', 1, 1.0, datetime.datetime(2001, 1, 1), 1.0, None, 'no'],
]


def write_vfp():
    write_table(os.path.join(HERE, 'vfp.dbf'), 'vfp', VFP_FIELDS, VFP_ROWS, deleted=(3,))
    record_expected('vfp.dbf', VFP_FIELDS, VFP_ROWS, 1252, (3,))


# Clipper keeps the size of a text field over 255 characters in two bytes.
CLP_FIELDS = [('LUNGO', 'C', 300, 0, None), ('DOPO', 'C', 5, 0, None), ('NUMERO', 'N', 5, 0, None)]
CLP_ROWS = [
    [('Capitolato speciale d\'appalto: opere murarie e affini. ' * 6)[:295] + ' fine', 'dopo', 42],
    ['breve', '', None],
]


def write_clipper():
    write_table(os.path.join(HERE, 'clp.dbf'), 'clp', CLP_FIELDS, CLP_ROWS)
    record_expected('clp.dbf', CLP_FIELDS, CLP_ROWS, 1252)


# ---------------------------------------------------------------------------
# dBase IV and level 7, rebuilt from the dBase III table

def parse_db3(path):
    data = open(path, 'rb').read()
    count, hlen, rlen = struct.unpack('<IHH', data[4:12])
    fields = []
    pos = 32
    while data[pos] != 0x0D:
        d = data[pos:pos + 32]
        fields.append((d[:11].split(b'\0')[0], d[11:12], d[16], d[17]))
        pos += 32
    records = [bytearray(data[hlen + i * rlen: hlen + (i + 1) * rlen]) for i in range(count)]
    return data[:32], fields, records, rlen


def db3_memo(path, block):
    data = open(path, 'rb').read()
    start = block * 512
    return data[start:data.index(b'\x1a', start)]


def write_dbase4_memos(fields, records, memo_source, block_size):
    """Moves the memos into dBase IV blocks (mark, length with the 8 header bytes)."""
    out = bytearray(block_size)
    offset = 1
    for rec in records:
        for name, typ, length, dec in fields:
            if typ != b'M':
                continue
            field_offset = 1 + sum(f[2] for f in fields[:fields.index((name, typ, length, dec))])
            ref = rec[field_offset:field_offset + length].strip()
            if not ref or int(ref) == 0:
                continue
            text = db3_memo(memo_source, int(ref))
            block = offset
            body = b'\xff\xff\x08\x00' + struct.pack('<I', len(text) + 8) + text
            body += b'\0' * (-len(body) % block_size)
            out += body
            offset += len(body) // block_size
            rec[field_offset:field_offset + length] = ('%10d' % block).encode()
    struct.pack_into('<I', out, 0, offset)
    struct.pack_into('<H', out, 20, block_size)
    return bytes(out)


def write_db4():
    header, fields, records, rlen = parse_db3(os.path.join(HERE, 'db3.dbf'))
    memo = write_dbase4_memos(fields, records, os.path.join(HERE, 'db3.dbt'), 256)
    data = bytearray(open(os.path.join(HERE, 'db3.dbf'), 'rb').read())
    hlen = struct.unpack('<H', data[8:10])[0]
    data[0] = 0x8B
    for i, rec in enumerate(records):
        data[hlen + i * rlen: hlen + (i + 1) * rlen] = rec
    open(os.path.join(HERE, 'db4.dbf'), 'wb').write(bytes(data))
    open(os.path.join(HERE, 'db4.dbt'), 'wb').write(memo)
    expected['db4.dbf'] = dict(expected['db3.dbf'])


def write_db7():
    """Level 7: 68-byte header (language driver name), 48-byte descriptors, and
    long integers stored big-endian with the sign bit inverted. An I field
    NUMERO is added at the end of every record."""
    header, fields, records, rlen = parse_db3(os.path.join(HERE, 'db3.dbf'))
    memo = write_dbase4_memos(fields, records, os.path.join(HERE, 'db3.dbt'), 512)
    numbers = [1, 999, -2, 2147483647, -2147483648]
    fields7 = fields + [(b'NUMERO', b'I', 4, 0)]
    hlen = 68 + 48 * len(fields7) + 1
    out = bytearray(header)
    out[0] = 0x8C
    struct.pack_into('<HH', out, 8, hlen, rlen + 4)
    out += b'DBWINUS0'.ljust(32, b'\0') + b'\0' * 4
    for name, typ, length, dec in fields7:
        d = bytearray(48)
        d[0:len(name)] = name
        d[32:33] = typ
        d[33] = length
        d[34] = dec
        out += d
    out += b'\x0d'
    for rec, n in zip(records, numbers):
        out += rec + struct.pack('>I', (n & 0xFFFFFFFF) ^ 0x80000000)
    out += b'\x1a'
    open(os.path.join(HERE, 'db7.dbf'), 'wb').write(bytes(out))
    open(os.path.join(HERE, 'db7.dbt'), 'wb').write(memo)
    e = json.loads(json.dumps(expected['db3.dbf']))
    e['fields'].append(['NUMERO', 'I', 4, 0])
    live = [n for i, n in enumerate(numbers) if i not in COMMON_DELETED]
    for rec, n in zip(e['records'], live):
        rec.append({'i': n})
    expected['db7.dbf'] = e


# ---------------------------------------------------------------------------
# Code pages: every byte from 0x80 up that the page defines, and a phrase

CODE_PAGES = [
    # file, python codec, code page the reader should report, phrase
    ('cp437.dbf', 'cp437', 437, 'Perché così? Già più però: àèéìòù ÇÑ'),
    ('cp850.dbf', 'cp850', 850, 'Perché così? Già più però: àèéìòù ÀÈÉÌÒÙ'),
    ('cp852.dbf', 'cp852', 852, 'Příliš žluťoučký kůň úpěl ďábelské ódy'),
    ('cp866.dbf', 'cp866', 866, 'Съешь же ещё этих мягких французских булок'),
    ('cp1250.dbf', 'cp1250', 1250, 'Zażółć gęślą jaźń'),
    ('cp1251.dbf', 'cp1251', 1251, 'Съешь же ещё этих мягких булок'),
    ('cp1252.dbf', 'cp1252', 1252, 'Perché così? Già più però: àèéìòù € «»'),
]
CP_FIELDS = [('TESTO', 'C', 160, 0, None), ('NOTE', 'M', 10, 0, None)]


def high_bytes_text(codec):
    chars = []
    for b in range(0x80, 0x100):
        try:
            chars.append(bytes([b]).decode(codec))
        except UnicodeDecodeError:
            pass
    return ''.join(chars)


def write_code_pages():
    for name, codec, cp, phrase in CODE_PAGES:
        rows = [['<' + high_bytes_text(codec) + '>', phrase], [phrase, '']]
        write_table(os.path.join(HERE, name), 'db3', CP_FIELDS, rows, codepage=codec)
        record_expected(name, CP_FIELDS, rows, cp)

    # Language driver ids that python3-dbf does not write: same bytes, other id.
    for source, target, byte, cp in (('cp1252', 'ldid57', 0x57, 1252),
                                     ('cp1252', 'ldid00', 0x00, 1252),
                                     ('cp852', 'ldid64', 0x64, 852)):
        data = bytearray(open(os.path.join(HERE, source + '.dbf'), 'rb').read())
        data[29] = byte
        open(os.path.join(HERE, target + '.dbf'), 'wb').write(bytes(data))
        shutil.copyfile(os.path.join(HERE, source + '.dbt'), os.path.join(HERE, target + '.dbt'))
        e = json.loads(json.dumps(expected[source + '.dbf']))
        e['codePage'] = cp
        expected[target + '.dbf'] = e


# ---------------------------------------------------------------------------
# An old price list: elenco.dbf and gruppi.dbf (Visual FoxPro, .fpt memos)

ELENCO_FIELDS = (
    'CODICE C, GRUPPO C12, TITOLO C120, UNITA_MIS C7, DESABB1 C40, DESABB2 C40, DESABB3 C40, '
    'SI_ANALISI C1, COLLE_CAP C1, COD_COLLE C, COSTO N, PREZZO_APP N, DATA D, ABILE C10, USATO L, '
    'LISTINO C1, ANALISTINO C1, SISTEMAMIS C32, UTILI I, SP_GEN I, IMPO_ANA I, ANNOTAZION M, '
    'CODLISTI C, GRUPPOLIS C6, TIPOLISTI C1, DESABBREV M')
GRUPPI_FIELDS = 'GRUPPO C12, CODGRUPPO C12, TITOLO C120, TIPO C1, DESCRIZION M, PAGINA I'

GROUPS = [
    dict(GRUPPO='01', CODGRUPPO='01.A01', TITOLO='Scavi e movimenti di terra', TIPO='G',
         DESCRIZION='Scavi di sbancamento e a sezione obbligata,\r\neseguiti con mezzi meccanici.', PAGINA=1),
    dict(GRUPPO='01', CODGRUPPO='01.A02', TITOLO='Murature e intonaci', TIPO='G',
         DESCRIZION='Murature portanti e di tamponamento; intonaci civili e rustici.', PAGINA=3),
    dict(GRUPPO='02', CODGRUPPO='02.B01', TITOLO='Pavimenti e finiture', TIPO='S',
         DESCRIZION='', PAGINA=7),
]

ITEMS = [
    dict(CODICE='01.A01.001', GRUPPO='01.A01', TITOLO='Scavo di sbancamento', UNITA_MIS='m³',
         DESABB1='Scavo di sbancamento in terreno di', DESABB2='qualsiasi natura, compreso il carico',
         DESABB3='e il trasporto a discarica', COSTO=6.8, PREZZO_APP=8.5, UTILI=10, SP_GEN=15,
         ANNOTAZION='Scavo di sbancamento eseguito con mezzi meccanici in terreno di qualsiasi natura '
                    'e consistenza, compreso il carico sui mezzi e il trasporto a rifiuto.'),
    dict(CODICE='01.A01.002', GRUPPO='01.A01', TITOLO='Scavo a sezione obbligata', UNITA_MIS='m³',
         DESABB1='Scavo a sezione obbligata fino a', DESABB2='2,00 m di profondità', COSTO=9.84,
         PREZZO_APP=12.3, USATO=True, ANNOTAZION='Scavo a sezione ristretta per fondazioni.'),
    dict(CODICE='01.A02.001', GRUPPO='01.A02', TITOLO='Muratura in blocchi di laterizio', UNITA_MIS='m²',
         DESABB1='Muratura in blocchi di laterizio', DESABB2='spessore 30 cm', SI_ANALISI='S',
         ANALISTINO='1', COSTO=31.12, PREZZO_APP=38.9, DATA=datetime.date(2003, 5, 14),
         ANNOTAZION='Muratura portante in blocchi di laterizio alveolato, spessore 30 cm, '
                    'con malta cementizia: è compreso ogni onere.'),
    dict(CODICE='01.A02.002', GRUPPO='01.A02', TITOLO='Intonaco civile per interni', UNITA_MIS='m²',
         DESABB1='Intonaco civile per interni', COSTO=14.72, PREZZO_APP=18.4,
         ANNOTAZION='Intonaco civile a tre strati su pareti e soffitti.', DESABBREV='Intonaco civile'),
    dict(CODICE='02.B01.001', GRUPPO='02.B01', TITOLO='Pavimento in gres porcellanato', UNITA_MIS='m²',
         DESABB1='Pavimento in gres porcellanato', DESABB2='formato 30x30', COSTO=33.6, PREZZO_APP=42.0,
         SISTEMAMIS='', ANNOTAZION='Fornitura e posa di pavimento in gres porcellanato: € 42,00 al m².'),
    dict(CODICE='02.B01.002', GRUPPO='02.B01', TITOLO='Voce annullata', UNITA_MIS='cad',
         DESABB1='Voce annullata', COSTO=1.0, PREZZO_APP=1.0, ANNOTAZION='Da non convertire.'),
    dict(CODICE='02.B01.003', GRUPPO='02.B01', TITOLO='Tinteggiatura con idropittura', UNITA_MIS='m²',
         DESABB1='Tinteggiatura con idropittura', DESABB2='lavabile, due mani', COSTO=5.4, PREZZO_APP=6.75,
         SISTEMAMIS='[*] forfait', ANNOTAZION=''),
]
ITEMS_DELETED = (5,)


def write_price_list():
    folder = os.path.join(HERE, 'listino1')
    os.makedirs(folder, exist_ok=True)
    layout = field_list(ELENCO_FIELDS)
    items = []
    for it in ITEMS:
        it = dict(it)
        it.setdefault('SI_ANALISI', 'N')
        it.setdefault('COLLE_CAP', 'N')
        it.setdefault('ABILE', 'SI')
        it.setdefault('USATO', False)
        it.setdefault('LISTINO', 'A')
        it.setdefault('IMPO_ANA', 0)
        it.setdefault('CODLISTI', 'REG2003')
        it.setdefault('GRUPPOLIS', it['GRUPPO'][:6])
        it.setdefault('TIPOLISTI', 'R')
        items.append(it)
    rows = rows_from_dicts(layout, items)
    write_table(os.path.join(folder, 'elenco.dbf'), 'vfp', layout, rows, deleted=ITEMS_DELETED)
    record_expected('listino1/elenco.dbf', layout, rows, 1252, ITEMS_DELETED)

    layout = field_list(GRUPPI_FIELDS)
    rows = rows_from_dicts(layout, GROUPS)
    write_table(os.path.join(folder, 'gruppi.dbf'), 'vfp', layout, rows)
    record_expected('listino1/gruppi.dbf', layout, rows, 1252)


# ---------------------------------------------------------------------------
# An old project: Visual FoxPro tables, and two in dBase III (ARTICOLI.DBF with
# its memo file named in lower case, and LOTTI.DBF) since neither has an I field.

PROGETTO_FIELDS = (
    'COMUNE C40, INTE1 C40, INTE2 C40, INTE3 C40, INTE4 C40, '
    + ', '.join('DESCRIZ%d C60' % i for i in range(1, 11)) + ', '
    'COMMITTE C60, PROGETTIS C60, DATA D, NUOVO C1, IVA_UGUALE C1, IVA1 I, TOTAIVA N, TOT_COMP N, '
    'SPESE_TPER N, SPESE_TEC N, IVA_TEC I, IVA_T_IMPO N, LIBERO C40, LIB_IMP N, '
    'AGGIU1 C40, AGGIU2 C40, AGGIU3 C40, AGGIU4 C40, '
    'IMP_AGGIU1 N, IMP_AGGIU2 N, IMP_AGGIU3 N, IMP_AGGIU4 N, IMPREVISTI N, SOMMEA_DIS N, TOT_PROG N, '
    'AGGIORNA C1, COEFF_AGGI N, IMP_AGGIO N, TAB_REV C1, DIVERSI N, DIV_RIPART C1, '
    + ', '.join('IVA_P_LIB%d I' % i for i in range(1, 6)) + ', '
    + ', '.join('IVA_IMPOL%d N' % i for i in range(1, 6)) + ', '
    + ', '.join('DES_SOMMA%d C40' % i for i in range(1, 6)) + ', '
    + ', '.join('IMP_SOMMA%d N' % i for i in range(1, 6)) + ', '
    'CONTABIL C1, DIV_LOTTI C1, COMPUTO C40, CNAP_P I, CNAP_IMP N, TOTALE1 N, TOTALE2 N, TOTLETTERE M')
MISURE_FIELDS = (
    'RIPCOD C21, CODICE C, RIPARTO C1, DATAMIS D, N_MIS I, ESPRE1 C50, ESPRE2 C50, ESPRE3 C50, '
    'PRODOTTO N, DESCRIZIO C50, STAMPATA L, MISURA M')
ARTICOLI_FIELDS = (
    'CODICE C, GRUPPO C12, TITOLO C120, CODANA C, UNITA_MIS C7, SISTEMAMIS C32, DESABB1 C40, '
    'DESABB2 C40, DESABB3 C40, SI_ANALISI C1, COLLE_CAP C1, COD_COLLE C, COSTO N, UTILI N, SP_GEN N, '
    'IMPO_ANA N, PREZZO_APP N, ANNOTAZION M, NUOVO C4, STAMPANA C2, TOT_ARTI_I N, QUAN_TOT_I N, '
    'TOT_ARTI_F N, QUAN_TOT_F N, RIPARTO C1, TIPOLISTI C1')
TOTARTICOLI_FIELDS = (
    'RIPCOD C21, CODICE C, RIPARTO C1, TOT_ARTI_I N, QUAN_TOT_I N, QUAN_TOT_F N, TOT_ARTI_F N, '
    'TOT_PERI_I N, QUAN_PER_I N, TOT_PERI_F N, QUAN_PER_F N, DESCRI C60, UNITA_MIS C7, DESABB1 C40, '
    'DESABB2 C40, DESABB3 C40, PREZZO_APP N, NUMCRONO I, DATAULTIM D, ANNOTAZION M')
CRONOPRG_FIELDS = 'NUMCRONO I, DESCRIZIO M, IMPORTO N, DATAULTIM D, PERES I, IMPOESE N'
LOTTI_FIELDS = [
    ('RIPARTO', 'C', 1, 0, None), ('NUM', 'C', 1, 0, None), ('DESCRI', 'C', 60, 0, None),
    ('IVA', 'N', 2, 0, None), ('IMPOIVA', 'N', 15, 2, None), ('IMPORTO', 'N', 15, 2, None),
    ('RIPAR', 'N', 2, 0, None), ('DESRIPA', 'C', 40, 0, None), ('IMPORTOPER', 'N', 15, 2, None),
    ('IMPORTOCON', 'N', 15, 2, None), ('IMPOIVAPER', 'N', 15, 2, None),
]

CLASSES = [('A', 'Opere edili', 10), ('B', 'Finiture', 22)]
# (class, item code, measurement number, computable form, description, deleted)
MEASUREMENTS = [
    ('A', '01.A01.001', 1, '(2+3)*4.25', 'Sbancamento area cortile', False),
    ('A', '01.A01.001', 2, '10.20*3.00*0.30', 'Scavo per la rampa', False),
    ('A', '01.A02.001', 1, '1.5*2', 'Tamponamento vano scala', False),
    ('A', '01.A02.001', 2, '4.5*2.7', 'Parete aula 1', False),
    ('A', '01.A02.001', 3, '-1.2*2.1', 'A detrarre: porta', False),
    ('A', '01.A02.002', 1, '2*(4.5+3.2)*2.7', 'Pareti aula 1', False),
    ('A', '01.A02.002', 2, '3*3', 'Misura annullata', True),
    ('B', '02.B01.001', 1, '4.5*3.2', 'Pavimento aula 1', False),
    ('B', '02.B01.001', 2, '2.5*1.8', 'Pavimento bagno', False),
    ('B', '02.B01.003', 1, '2*(4.5+3.2)*2.7+4.5*3.2', 'Pareti e soffitto aula 1', False),
]
PHASE_OF = {'01.A01.001': 1, '01.A02.001': 1, '01.A02.002': 2, '02.B01.001': 2, '02.B01.003': 2}
PHASE_END = {1: datetime.date(2004, 9, 30), 2: datetime.date(2005, 3, 31)}


def typed_form(misura):
    """The expression as a dBase archive holds it: 1,5 x 2."""
    out = ''
    for c in misura:
        out += {'*': ' x ', '/': ' ÷ ', '+': ' + ', '-': ' - ', '.': ','}.get(c, c)
    return ' '.join(out.split())


UNITS = ['', 'uno', 'due', 'tre', 'quattro', 'cinque', 'sei', 'sette', 'otto', 'nove', 'dieci',
         'undici', 'dodici', 'tredici', 'quattordici', 'quindici', 'sedici', 'diciassette',
         'diciotto', 'diciannove']
TENS = ['', '', 'venti', 'trenta', 'quaranta', 'cinquanta', 'sessanta', 'settanta', 'ottanta', 'novanta']


def words(n):
    """Italian words of a whole number below one million."""
    if n < 20:
        return UNITS[n]
    if n < 100:
        t = TENS[n // 10]
        u = n % 10
        if u in (1, 8):
            t = t[:-1]
        return t + UNITS[u]
    if n < 1000:
        h = 'cento' if n // 100 == 1 else UNITS[n // 100] + 'cento'
        rest = words(n % 100)
        if rest.startswith('o'):
            h = h[:-1]
        return h + rest
    th = 'mille' if n // 1000 == 1 else words(n // 1000) + 'mila'
    return th + words(n % 1000)


def write_project():
    folder = os.path.join(HERE, 'progetto1')
    os.makedirs(folder, exist_ok=True)
    prices = {it['CODICE']: it for it in ITEMS}

    # Measurements, with the quantities they yield.
    layout = field_list(MISURE_FIELDS)
    layout = [(n, t, 15, 3, e) if n == 'PRODOTTO' else (n, t, l, d, e) for n, t, l, d, e in layout]
    rows_d, deleted, quantities = [], [], {}
    for i, (cls, code, n, misura, descr, gone) in enumerate(MEASUREMENTS):
        value = round(eval(misura), 3)
        rows_d.append(dict(RIPCOD=cls + code, CODICE=code, RIPARTO=cls, DATAMIS=datetime.date(2004, 4, 1 + i),
                           N_MIS=n, ESPRE1=typed_form(misura), PRODOTTO=value, DESCRIZIO=descr,
                           STAMPATA=i % 2 == 0, MISURA=misura))
        if gone:
            deleted.append(i)
        else:
            quantities[(cls, code)] = round(quantities.get((cls, code), 0) + value, 3)
    rows = rows_from_dicts(layout, rows_d)
    write_table(os.path.join(folder, 'MISURE.DBF'), 'vfp', layout, rows, deleted=tuple(deleted))
    record_expected('progetto1/MISURE.DBF', layout, rows, 1252, tuple(deleted))

    # Item totals per class, and one row of an additional act without an item code.
    layout = field_list(TOTARTICOLI_FIELDS)
    rows_d = []
    class_total = {}
    item_total = {}
    for (cls, code), q in quantities.items():
        it = prices[code]
        amount = round(q * it['PREZZO_APP'], 2)
        class_total[cls] = round(class_total.get(cls, 0) + amount, 2)
        iq, ia = item_total.get(code, (0, 0))
        item_total[code] = (round(iq + q, 3), round(ia + amount, 2))
        phase = PHASE_OF[code]
        rows_d.append(dict(RIPCOD=cls + code, CODICE=code, RIPARTO=cls, TOT_ARTI_I=amount, QUAN_TOT_I=q,
                           QUAN_TOT_F=round(q * 0.4, 2) if phase == 1 else 0.0,
                           TOT_ARTI_F=round(amount * 0.4, 2) if phase == 1 else 0.0,
                           TOT_PERI_I=0.0, QUAN_PER_I=0.0, TOT_PERI_F=0.0,
                           QUAN_PER_F=40.0 if phase == 1 else 0.0,
                           DESCRI=dict((c, d) for c, d, v in CLASSES)[cls], UNITA_MIS=it['UNITA_MIS'],
                           DESABB1=it.get('DESABB1', ''), DESABB2=it.get('DESABB2', ''),
                           DESABB3=it.get('DESABB3', ''), PREZZO_APP=it['PREZZO_APP'], NUMCRONO=phase,
                           DATAULTIM=PHASE_END[phase], ANNOTAZION=it['ANNOTAZION']))
    rows_d.append(dict(RIPCOD='', CODICE='', RIPARTO='', TOT_ARTI_I=0.0, QUAN_TOT_I=0.0, DESCRI='Atto aggiuntivo n. 1',
                       NUMCRONO=0, ANNOTAZION=''))
    rows = rows_from_dicts(layout, rows_d)
    write_table(os.path.join(folder, 'TOTARTICOLI.DBF'), 'vfp', layout, rows)
    record_expected('progetto1/TOTARTICOLI.DBF', layout, rows, 1252)

    # The project's own price list (dBase III).
    layout = for_dbase3(field_list(ARTICOLI_FIELDS))
    rows_d = []
    for code in sorted(item_total):
        it = prices[code]
        q, a = item_total[code]
        d = dict(it)
        d.update(CODANA='', SI_ANALISI=it.get('SI_ANALISI', 'N'), COLLE_CAP='N', UTILI=10.0, SP_GEN=15.0,
                 IMPO_ANA=0.0, NUOVO='', STAMPANA='', TOT_ARTI_I=a, QUAN_TOT_I=q, TOT_ARTI_F=0.0,
                 QUAN_TOT_F=0.0, RIPARTO='', TIPOLISTI='R')
        rows_d.append(d)
    rows = rows_from_dicts(layout, rows_d)
    write_table(os.path.join(folder, 'ARTICOLI.DBF'), 'db3', layout, rows)
    for name in ('ARTICOLI.DBT', 'ARTICOLI.dbt'):
        if os.path.exists(os.path.join(folder, name)):
            os.rename(os.path.join(folder, name), os.path.join(folder, 'articoli.dbt'))
    record_expected('progetto1/ARTICOLI.DBF', layout, rows, 1252)

    # Classes (dBase III, no memo).
    rows_d = []
    vat_total = 0.0
    for cls, descr, vat in CLASSES:
        amount = class_total[cls]
        vat_amount = ceil_cent(amount * vat / 100)
        vat_total = round(vat_total + vat_amount, 2)
        rows_d.append(dict(RIPARTO='A', NUM=cls, DESCRI=descr, IVA=vat, IMPOIVA=vat_amount, IMPORTO=amount,
                           RIPAR=0, DESRIPA='Lotto unico', IMPORTOPER=0.0, IMPORTOCON=0.0, IMPOIVAPER=0.0))
    rows = rows_from_dicts(LOTTI_FIELDS, rows_d)
    write_table(os.path.join(folder, 'LOTTI.DBF'), 'db3', LOTTI_FIELDS, rows)
    record_expected('progetto1/LOTTI.DBF', LOTTI_FIELDS, rows, 1252)

    # The schedule: two phases with an amount and an empty one.
    layout = field_list(CRONOPRG_FIELDS)
    rows_d = []
    for phase in (1, 2):
        codes = sorted(c for c in item_total if PHASE_OF[c] == phase)
        amount = round(sum(item_total[c][1] for c in codes), 2)
        peres = 40 if phase == 1 else 0
        rows_d.append(dict(NUMCRONO=phase, DESCRIZIO=''.join(c + ' + ' for c in codes), IMPORTO=amount,
                           DATAULTIM=PHASE_END[phase], PERES=peres, IMPOESE=round(amount * peres / 100, 2)))
    rows_d.append(dict(NUMCRONO=3, DESCRIZIO='', IMPORTO=0.0, PERES=0, IMPOESE=0.0))
    rows = rows_from_dicts(layout, rows_d)
    write_table(os.path.join(folder, 'CRONOPRG.DBF'), 'vfp', layout, rows)
    record_expected('progetto1/CRONOPRG.DBF', layout, rows, 1252)

    # The project row and its cost summary.
    layout = field_list(PROGETTO_FIELDS)
    tot_comp = round(sum(class_total.values()), 2)
    spese_tec = round(tot_comp * 0.10, 2)
    iva_tec = ceil_cent(spese_tec * 0.22)
    imprevisti = 500.0
    sommea = round(vat_total + spese_tec + iva_tec + imprevisti, 2)
    tot_prog = round(tot_comp + sommea, 2)
    euros = int(tot_prog)
    cents = int(round((tot_prog - euros) * 100))
    p = dict(COMUNE='Comune di Città di Castello', INTE1='Provincia di Perugia', INTE2='Settore Lavori Pubblici',
             DESCRIZ1='Ristrutturazione della scuola elementare «G. Verdi»', DESCRIZ2='Lotto unico',
             DESCRIZ10='Progetto esecutivo', COMMITTE='Comune di Città di Castello',
             PROGETTIS='Ing. Mario Rossi', DATA=datetime.date(2004, 3, 15), NUOVO='N', IVA_UGUALE='N', IVA1=10,
             TOTAIVA=vat_total, TOT_COMP=tot_comp, SPESE_TPER=10.0, SPESE_TEC=spese_tec, IVA_TEC=22,
             IVA_T_IMPO=iva_tec, LIBERO='Allacciamenti', LIB_IMP=0.0, IMPREVISTI=imprevisti,
             SOMMEA_DIS=sommea, TOT_PROG=tot_prog, AGGIORNA='N', COEFF_AGGI=0.0, IMP_AGGIO=0.0, TAB_REV='N',
             DIVERSI=0.0, DIV_RIPART='S', IVA_P_LIB1=22, DES_SOMMA1='I.V.A. sui lavori',
             IMP_SOMMA1=vat_total, DES_SOMMA2='Spese tecniche', IMP_SOMMA2=spese_tec, CONTABIL='N',
             DIV_LOTTI='N', COMPUTO='Computo metrico estimativo', CNAP_P=2, CNAP_IMP=round(spese_tec * 0.02, 2),
             TOTALE1=round(tot_comp + vat_total, 2), TOTALE2=tot_prog,
             TOTLETTERE='Euro %s/%02d' % (words(euros), cents))
    for i in range(1, 5):
        p.setdefault('IMP_AGGIU%d' % i, 0.0)
    for i in range(1, 6):
        p.setdefault('IVA_P_LIB%d' % i, 0)
        p.setdefault('IVA_IMPOL%d' % i, 0.0)
        p.setdefault('IMP_SOMMA%d' % i, 0.0)
    rows = rows_from_dicts(layout, [p])
    assert len(layout) == 74
    write_table(os.path.join(folder, 'PROGETTO.DBF'), 'vfp', layout, rows)
    record_expected('progetto1/PROGETTO.DBF', layout, rows, 1252)


# ---------------------------------------------------------------------------
# Damaged tables: written whole by python3-dbf, then one thing broken in the
# bytes. The reader must call each of them damaged rather than read part of it.

DAMAGED = os.path.join(HERE, 'damaged')
SMALL_FIELDS = [('NOME', 'C', 10, 0, None), ('NUMERO', 'N', 5, 0, None), ('NOTE', 'M', 10, 0, None)]
SMALL_ROWS = [['uno', 1, 'Prima nota'], ['due', 2, 'Seconda nota'], ['tre', 3, 'Terza nota'],
              ['quattro', 4, 'Quarta nota'], ['cinque', 5, 'Quinta nota']]


def small_table(name, dbf_type, memo_size=None):
    path = os.path.join(DAMAGED, name)
    write_table(path, dbf_type, SMALL_FIELDS, SMALL_ROWS, memo_size=memo_size)
    data = bytearray(open(path, 'rb').read())
    return path, data


def layout_of(data):
    hlen, rlen = struct.unpack('<HH', data[8:12])
    fields, pos, offset = [], 32, 1
    while data[pos] != 0x0D:
        fields.append((bytes(data[pos:pos + 11]).split(b'\0')[0], pos, offset, data[pos + 16]))
        offset += data[pos + 16]
        pos += 32
    return hlen, rlen, fields, pos


def memo_file(path):
    base = os.path.splitext(path)[0]
    for ext in ('.dbt', '.DBT', '.fpt', '.FPT'):
        if os.path.exists(base + ext):
            return base + ext
    raise ValueError(path)


def write_damaged():
    os.makedirs(DAMAGED, exist_ok=True)

    # Every record's memo points at the first record's block (FoxPro).
    path, data = small_table('memo_condiviso.dbf', 'fp', memo_size=64)
    hlen, rlen, fields, _ = layout_of(data)
    name, desc, offset, length = fields[2]
    first = data[hlen + offset:hlen + offset + length]
    for r in range(1, len(SMALL_ROWS)):
        at = hlen + r * rlen + offset
        data[at:at + length] = first
    open(path, 'wb').write(bytes(data))

    # A dBase III memo file whose only end-of-text mark is its last byte.
    path, data = small_table('memo_senza_fine.dbf', 'db3')
    memo = bytearray(open(memo_file(path), 'rb').read())
    for i in range(512, len(memo)):
        if memo[i] == 0x1A:
            memo[i] = 0x20
    memo[-1] = 0x1A
    open(memo_file(path), 'wb').write(bytes(memo))

    # An end-of-file mark in the deletion flag of the second of five records.
    path, data = small_table('fine_file_nei_record.dbf', 'db3')
    hlen, rlen, fields, _ = layout_of(data)
    data[hlen + rlen] = 0x1A
    open(path, 'wb').write(bytes(data))

    # The memo field's descriptor gone: the other fields no longer fill the record.
    path, data = small_table('campo_mancante.dbf', 'db3')
    hlen, rlen, fields, end = layout_of(data)
    data[fields[2][1]:end + 1] = b'\x0d' + b'\0' * (end - fields[2][1])
    open(path, 'wb').write(bytes(data))

    # Records four bytes wider than their fields.
    path, data = small_table('record_piu_lungo.dbf', 'db3')
    hlen, rlen, fields, _ = layout_of(data)
    count = struct.unpack('<I', data[4:8])[0]
    records = [data[hlen + r * rlen:hlen + (r + 1) * rlen] + b'    ' for r in range(count)]
    out = data[:hlen]
    struct.pack_into('<H', out, 10, rlen + 4)
    out += b''.join(records) + data[hlen + count * rlen:]
    open(path, 'wb').write(bytes(out))

    # The second field named like the first.
    path, data = small_table('nome_ripetuto.dbf', 'db3')
    hlen, rlen, fields, _ = layout_of(data)
    data[fields[1][1]:fields[1][1] + 11] = data[fields[0][1]:fields[0][1] + 11]
    open(path, 'wb').write(bytes(data))


def main():
    write_common()
    write_vfp()
    write_clipper()
    write_db4()
    write_db7()
    write_code_pages()
    write_price_list()
    write_project()
    write_damaged()
    with open(os.path.join(HERE, 'expected.json'), 'w', encoding='utf-8') as f:
        # One line per fixture keeps the file small and its diffs readable.
        f.write('{\n')
        keys = sorted(expected)
        for i, key in enumerate(keys):
            f.write(json.dumps(key) + ': ' + json.dumps(expected[key], ensure_ascii=False, sort_keys=True))
            f.write(',\n' if i + 1 < len(keys) else '\n')
        f.write('}\n')


if __name__ == '__main__':
    main()
