// export-svg.js: writes the installed emoji sets as SVG files plus one index per set for puzzlepack.
// Usage: node export-svg.js NODE_MODULES OUT_DIR. Index lines: file, name, category, code points.
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, out] = process.argv.slice(2);
const bareCode = (code) => code.split('-').filter((p) => p !== 'fe0f').join('-');
const fluentDir = path.join(modules, '@iconify-json', 'fluent-emoji-flat');
const icons = JSON.parse(fs.readFileSync(path.join(fluentDir, 'icons.json'), 'utf8'));
const chars = JSON.parse(fs.readFileSync(path.join(fluentDir, 'chars.json'), 'utf8'));
const meta = JSON.parse(fs.readFileSync(path.join(fluentDir, 'metadata.json'), 'utf8'));

const categoryOf = {};
for (const [category, names] of Object.entries(meta.categories)) {
  for (const name of names) categoryOf[name] = category;
}
const codeOf = {};
const nameOfCode = {};
for (const [code, name] of Object.entries(chars)) {
  // Variation selectors differ between sets; the bare sequence is the common key.
  const bare = bareCode(code);
  codeOf[name] = bare;
  nameOfCode[bare] = name;
}

// Sorted so that the same package versions always give the same index.
function writeIndex(dir, rows) {
  rows.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
  fs.writeFileSync(path.join(dir, 'index.tsv'), rows.map((r) => r.join('\t') + '\n').join(''));
}

const fluentOut = path.join(out, 'fluent');
const fluentRows = [];
for (const name of Object.keys(icons.icons).sort()) {
  const icon = icons.icons[name];
  const w = icon.width || icons.width || 16;
  const h = icon.height || icons.height || 16;
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${icon.body}</svg>\n`;
  const file = `${name}.svg`;
  fs.writeFileSync(path.join(fluentOut, file), svg);
  fluentRows.push([file, name, categoryOf[name] || '', codeOf[name] || '']);
}
writeIndex(fluentOut, fluentRows);

const twemojiIn = path.join(modules, '@twemoji', 'svg');
const twemojiOut = path.join(out, 'twemoji');
const twemojiRows = [];
for (const file of fs.readdirSync(twemojiIn).filter((f) => f.endsWith('.svg')).sort()) {
  const bare = bareCode(file.slice(0, -4));
  const name = nameOfCode[bare];
  if (!name) continue; // no CLDR name known for it: unusable as a puzzle title
  fs.copyFileSync(path.join(twemojiIn, file), path.join(twemojiOut, file));
  twemojiRows.push([file, name, categoryOf[name] || '', bare]);
}
writeIndex(twemojiOut, twemojiRows);

// Further Iconify sets: each picture takes the Fluent name of its code points. Firefox OS ships
// no code-point table and keys its pictures by the name with the dashes taken out
// ("aerialtramway"), so a key that spells a Fluent name that way takes that name. Emoji One,
// Streamline and the first Noto ship empty code-point tables and key their pictures by dashed
// names, which take the Fluent name they spell once the dashes are taken out on both sides
// ("aerial-tramway"); only for them, so the older sets keep exactly the pictures they had.
// Pictures matched no way are left out.
const nameOfJoined = {};
for (const name of Object.values(chars)) nameOfJoined[name.split('-').join('')] = name;
const joinedKey = (key, dashedKeys) => (dashedKeys ? key.split('-').join('') : key);
for (const [pkg, set, dashedKeys] of [
  ['noto', 'noto', false],
  ['fxemoji', 'fxemoji', false],
  ['emojione', 'emojione', true],
  ['streamline-emojis', 'streamline', true],
  ['noto-v1', 'noto-v1', true],
]) {
  const dir = path.join(modules, '@iconify-json', pkg);
  const setIcons = JSON.parse(fs.readFileSync(path.join(dir, 'icons.json'), 'utf8'));
  const setChars = JSON.parse(fs.readFileSync(path.join(dir, 'chars.json'), 'utf8'));
  const codeOfKey = {};
  for (const [code, key] of Object.entries(setChars)) {
    const bare = bareCode(code);
    if (!codeOfKey[key] || bare.length < codeOfKey[key].length) codeOfKey[key] = bare;
  }
  const setOut = path.join(out, set);
  const rows = [];
  const taken = new Set();
  for (const key of Object.keys(setIcons.icons).sort()) {
    const name = (codeOfKey[key] && nameOfCode[codeOfKey[key]]) || nameOfJoined[joinedKey(key, dashedKeys)];
    const bare = name ? codeOf[name] : '';
    if (!name || taken.has(name)) continue;
    taken.add(name);
    const icon = setIcons.icons[key];
    const w = icon.width || setIcons.width || 16;
    const h = icon.height || setIcons.height || 16;
    const left = icon.left || setIcons.left || 0;
    const top = icon.top || setIcons.top || 0;
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="${left} ${top} ${w} ${h}">${icon.body}</svg>\n`;
    const file = `${name}.svg`;
    fs.writeFileSync(path.join(setOut, file), svg);
    rows.push([file, name, categoryOf[name] || '', bare]);
  }
  writeIndex(setOut, rows);
}
