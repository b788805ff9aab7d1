'use strict';
// Reads what Windows reads from an executable's file: the machine, the
// subsystem, the imported DLLs and the resources. Only the parts of the PE
// format the tests look at.
const IMAGE_DIRECTORY_ENTRY_IMPORT = 1;
const IMAGE_DIRECTORY_ENTRY_RESOURCE = 2;

function readPe(bytes) {
  if (bytes.toString('latin1', 0, 2) !== 'MZ') throw new Error('not an executable: no MZ header');
  const pe = bytes.readUInt32LE(0x3c);
  if (bytes.toString('latin1', pe, pe + 4) !== 'PE\0\0') throw new Error('no PE signature');
  const coff = pe + 4;
  const machine = bytes.readUInt16LE(coff);
  const sectionCount = bytes.readUInt16LE(coff + 2);
  const optionalSize = bytes.readUInt16LE(coff + 16);
  const optional = coff + 20;
  const magic = bytes.readUInt16LE(optional);
  if (magic !== 0x20b) throw new Error(`not a PE32+ image: magic ${magic.toString(16)}`);
  const subsystem = bytes.readUInt16LE(optional + 68);
  const directoryCount = bytes.readUInt32LE(optional + 108);
  const directory = (index) =>
    index < directoryCount
      ? { rva: bytes.readUInt32LE(optional + 112 + 8 * index), size: bytes.readUInt32LE(optional + 116 + 8 * index) }
      : { rva: 0, size: 0 };

  const sections = [];
  for (let i = 0; i < sectionCount; i++) {
    const at = optional + optionalSize + 40 * i;
    sections.push({
      name: bytes.toString('latin1', at, at + 8).replace(/\0+$/, ''),
      virtualSize: bytes.readUInt32LE(at + 8),
      rva: bytes.readUInt32LE(at + 12),
      rawSize: bytes.readUInt32LE(at + 16),
      rawOffset: bytes.readUInt32LE(at + 20),
    });
  }
  const offsetOf = (rva) => {
    const section = sections.find((s) => rva >= s.rva && rva < s.rva + Math.max(s.virtualSize, s.rawSize));
    if (!section) throw new Error(`address ${rva.toString(16)} lies in no section`);
    return rva - section.rva + section.rawOffset;
  };
  const cString = (offset) => bytes.toString('latin1', offset, bytes.indexOf(0, offset));

  const imports = [];
  const importTable = directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (importTable.rva) {
    for (let at = offsetOf(importTable.rva); ; at += 20) {
      const nameRva = bytes.readUInt32LE(at + 12);
      if (nameRva === 0) break;
      imports.push(cString(offsetOf(nameRva)));
    }
  }

  // Resources: a tree of type, name and language; leaves point at the data.
  const resources = [];
  const resourceTable = directory(IMAGE_DIRECTORY_ENTRY_RESOURCE);
  if (resourceTable.rva) {
    const base = offsetOf(resourceTable.rva);
    const idAt = (value) => {
      if (!(value & 0x80000000)) return value;
      const at = base + (value & 0x7fffffff);
      return bytes.toString('utf16le', at + 2, at + 2 + 2 * bytes.readUInt16LE(at));
    };
    const walk = (offset, path) => {
      const count = bytes.readUInt16LE(offset + 12) + bytes.readUInt16LE(offset + 14);
      for (let i = 0; i < count; i++) {
        const entry = offset + 16 + 8 * i;
        const id = idAt(bytes.readUInt32LE(entry));
        const target = bytes.readUInt32LE(entry + 4);
        if (target & 0x80000000) {
          walk(base + (target & 0x7fffffff), [...path, id]);
        } else {
          const leaf = base + target;
          const data = offsetOf(bytes.readUInt32LE(leaf));
          const [type, name] = path;
          resources.push({ type, name, language: id, data: bytes.subarray(data, data + bytes.readUInt32LE(leaf + 4)) });
        }
      }
    };
    walk(base, []);
  }
  return { machine, subsystem, sections, imports, resources };
}

module.exports = { readPe };
