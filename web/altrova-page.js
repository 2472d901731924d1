// The page: gathers the settings the window gathers, hands them with the
// chosen File objects to a worker that runs the conversion, shows the bytes
// read while it runs, offers the document as a download and says what was
// made, with a drawing of the track (altrova-track.js). Where the browser
// lets the page save into a file the user picks (showSaveFilePicker), Convert
// asks for that file first and the document goes there through a scratch file
// of the origin's private file system, which the worker writes as the
// document is made, so that the tab keeps no copy of it.
'use strict';

(() => {
  const form = document.getElementById('conversionForm');
  const descriptionText = document.getElementById('descriptionText');
  const inputList = document.getElementById('inputList');
  const inputListStatus = document.getElementById('inputListStatus');
  const inputListNote = document.getElementById('inputListNote');
  const addFiles = document.getElementById('addFiles');
  const addBtn = document.getElementById('addBtn');
  const upBtn = document.getElementById('upBtn');
  const downBtn = document.getElementById('downBtn');
  const removeBtn = document.getElementById('removeBtn');
  const outputEdit = document.getElementById('outputEdit');
  const outputError = document.getElementById('outputError');
  const outputHint = document.getElementById('outputHint');
  const outputSavedName = document.getElementById('outputSavedName');
  const feetChk = document.getElementById('feetChk');
  const zOffsetEdit = document.getElementById('zOffsetEdit');
  const convertBtn = document.getElementById('convertBtn');
  const cancelBtn = document.getElementById('cancelBtn');
  const progressArea = document.getElementById('progressArea');
  const progressBar = document.getElementById('progressBar');
  const outcome = document.getElementById('outcome');
  const trackFigure = document.getElementById('trackFigure');
  const trackDrawing = document.getElementById('trackDrawing');
  const altitudeRadios = [...form.elements.altitudeSource];
  const Numbers = new Intl.NumberFormat('en-US');

  // A run shorter than this shows no progress bar.
  const ProgressDelayMs = 400;

  const inputFiles = [];  // File objects, in the order they are read
  let selectedInput = -1; // the log the keys and the Up, Down and Remove buttons act on
  let leftOut = [];       // why items of the last drop were not listed
  let run = null;         // { worker, timer, scratchName, saving } while a conversion runs
  let picking = false;    // while the save picker is open

  // Each listed File gets an element id of its own, so that the list's
  // active option stays the same element while its log moves.
  const optionIds = new WeakMap();
  let optionSerial = 0;
  function optionId(file) {
    if (!optionIds.has(file)) {
      optionSerial += 1;
      optionIds.set(file, `inputLog${optionSerial}`);
    }
    return optionIds.get(file);
  }

  function sizeText(bytes) {
    if (bytes < 1000) {
      return bytes === 1 ? '1 byte' : `${bytes} bytes`;
    }
    const [value, unit] = bytes < 1e6 ? [bytes / 1e3, 'kB'] : bytes < 1e9 ? [bytes / 1e6, 'MB'] : [bytes / 1e9, 'GB'];
    return `${value.toFixed(value < 10 ? 1 : 0)} ${unit}`;
  }

  function logCount(count) {
    return count === 0 ? 'no logs' : count === 1 ? '1 log' : `${count} logs`;
  }

  // Tells screen readers what changed in the list, through a polite live
  // region: they speak it after what they are saying, and the focus stays
  // where the user has it. Several logs added at once make one message.
  function announceInputs(change) {
    inputListStatus.textContent = `${change}; ${logCount(inputFiles.length)}`;
  }

  // The same file chosen again is listed again (its records are then read
  // twice), with a note: the same name, size and time of change.
  function duplicateNotes() {
    const places = new Map();
    inputFiles.forEach((file, index) => {
      const key = `${file.name}\u0000${file.size}\u0000${file.lastModified}`;
      places.set(key, [...(places.get(key) || []), index + 1]);
    });
    const times = (count) => (count === 2 ? 'twice' : count === 3 ? 'three times' : `${count} times`);
    return [...places.values()].filter((at) => at.length > 1).map((at) => {
      const numbers = `${at.slice(0, -1).join(', ')} and ${at[at.length - 1]}`;
      return { text: `${inputFiles[at[0] - 1].name} is in the list ${times(at.length)} (${numbers})`, error: false };
    });
  }

  // The notes under the list: items of the last drop left out, then logs
  // listed more than once. Its region speaks a note when it changes.
  function showListNotes() {
    const notes = [...leftOut, ...duplicateNotes()];
    if (notes.map((note) => note.text).join('\n') === [...inputListNote.children].map((line) => line.textContent).join('\n')) {
      return;
    }
    inputListNote.replaceChildren(...notes.map((note) => {
      const line = document.createElement('p');
      line.className = note.error ? 'error' : 'hint';
      line.textContent = note.text;
      return line;
    }));
  }

  // The list is a listbox: one Tab stop, whose selected option (its active
  // descendant) the arrow keys move; Up, Down and Remove act on it. They
  // stay in the Tab order when they cannot act (aria-disabled), so that the
  // Tab order does not change with the selection.
  function renderInputList() {
    selectedInput = inputFiles.length === 0 ? -1 : Math.min(Math.max(selectedInput, 0), inputFiles.length - 1);
    inputList.replaceChildren(...inputFiles.map((file, index) => {
      const item = document.createElement('li');
      item.id = optionId(file);
      item.setAttribute('role', 'option');
      item.setAttribute('aria-selected', index === selectedInput ? 'true' : 'false');
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = file.name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = sizeText(file.size);
      item.append(name, ' ', size);
      return item;
    }));
    const selected = inputList.children[selectedInput];
    if (selected) {
      inputList.setAttribute('aria-activedescendant', selected.id);
    } else {
      inputList.removeAttribute('aria-activedescendant');
    }
    const file = inputFiles[selectedInput];
    for (const [button, label, usable] of [
      [upBtn, file && `Move ${file.name} up`, selectedInput > 0],
      [downBtn, file && `Move ${file.name} down`, file && selectedInput + 1 < inputFiles.length],
      [removeBtn, file && `Remove ${file.name}`, file !== undefined],
    ]) {
      button.disabled = run !== null;
      button.setAttribute('aria-disabled', usable ? 'false' : 'true');
      if (label) {
        button.setAttribute('aria-label', label);
      } else {
        button.removeAttribute('aria-label');
      }
    }
    showListNotes();
  }

  // Adds chosen or dropped files; folder names are those of a drop left out.
  // The note of what was left out stays until the list next changes.
  function addInputs(files, folders = []) {
    if (run) {
      return;
    }
    leftOut = folders.map((name) => ({
      text: `${name} was left out: it is a folder, not a log. Drop or add the logs in it instead.`, error: true }));
    if (files.length === 0) {
      showListNotes();
      return;
    }
    // Reading the sizes now fixes each file as it is when chosen: a log
    // changed or removed afterwards then fails its read instead of passing
    // for another file.
    files.forEach((file) => file.size);
    inputFiles.push(...files);
    clearOutcome();
    renderInputList();
    announceInputs(files.length === 1 ? `${files[0].name} added` : `${logCount(files.length)} added`);
  }

  // Scrolls the list, and only the list, to show its selected log.
  function showSelectedInput() {
    const selected = inputList.children[selectedInput];
    if (!selected) {
      return;
    }
    const item = selected.getBoundingClientRect();
    const list = inputList.getBoundingClientRect();
    const top = list.top + inputList.clientTop;
    if (item.top < top) {
      inputList.scrollTop -= top - item.top;
    } else if (item.bottom > top + inputList.clientHeight) {
      inputList.scrollTop += item.bottom - (top + inputList.clientHeight);
    }
  }

  function selectInput(index) {
    if (index >= 0 && index < inputFiles.length && index !== selectedInput) {
      selectedInput = index;
      renderInputList();
      showSelectedInput();
    }
  }

  // Moves the selected log one place up (-1) or down (+1); it stays selected.
  function moveInput(step) {
    const to = selectedInput + step;
    if (run || selectedInput < 0 || to < 0 || to >= inputFiles.length) {
      return;
    }
    const [file] = inputFiles.splice(selectedInput, 1);
    inputFiles.splice(to, 0, file);
    selectedInput = to;
    leftOut = [];
    clearOutcome();
    renderInputList();
    showSelectedInput();
    announceInputs(`${file.name} moved ${step < 0 ? 'up' : 'down'} to number ${to + 1}`);
  }

  // Removes the selected log; the next one (or the new last) is selected.
  function removeInput() {
    if (run || selectedInput < 0) {
      return;
    }
    const [file] = inputFiles.splice(selectedInput, 1);
    leftOut = [];
    clearOutcome();
    renderInputList();
    showSelectedInput();
    announceInputs(`${file.name} removed`);
  }

  inputList.addEventListener('click', (event) => {
    const item = event.target.closest('li[role="option"]');
    if (item) {
      selectInput([...inputList.children].indexOf(item));
    }
  });
  inputList.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.shiftKey) {
      return;
    }
    const actions = event.altKey ? {
      ArrowUp: () => moveInput(-1),
      ArrowDown: () => moveInput(1),
    } : {
      ArrowUp: () => selectInput(selectedInput - 1),
      ArrowDown: () => selectInput(selectedInput + 1),
      Home: () => selectInput(0),
      End: () => selectInput(inputFiles.length - 1),
      Delete: removeInput,
      Backspace: removeInput,
    };
    if (actions[event.key]) {
      event.preventDefault();
      actions[event.key]();
    }
  });
  upBtn.addEventListener('click', () => moveInput(-1));
  downBtn.addEventListener('click', () => moveInput(1));
  removeBtn.addEventListener('click', removeInput);

  addBtn.addEventListener('click', () => addFiles.click());
  addFiles.addEventListener('change', () => {
    addInputs([...addFiles.files]);
    addFiles.value = '';
  });

  // Files dropped anywhere on the page join the list in the order dropped.
  // A dropped folder comes as a File that cannot be read (its size that of
  // the folder's entry): its entry tells, and it is left out with a note.
  let dragDepth = 0;
  document.addEventListener('dragenter', (event) => {
    if (event.dataTransfer && [...event.dataTransfer.types].includes('Files')) {
      dragDepth += 1;
      document.body.classList.add('dragging');
    }
  });
  document.addEventListener('dragleave', () => {
    dragDepth = Math.max(0, dragDepth - 1);
    if (dragDepth === 0) {
      document.body.classList.remove('dragging');
    }
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    dragDepth = 0;
    document.body.classList.remove('dragging');
    if (!event.dataTransfer) {
      return;
    }
    const files = [];
    const folders = [];
    // The items' entries are there only while the drop is handled.
    for (const item of [...event.dataTransfer.items].filter((each) => each.kind === 'file')) {
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      const file = item.getAsFile();
      if (entry && entry.isDirectory) {
        folders.push(entry.name);
      } else if (file) {
        files.push(file);
      }
    }
    if (files.length || folders.length) {
      addInputs(files, folders);
    }
  });

  // Why the browser would not save the document under the output name as
  // it stands, or '' when it would. Chromium makes a file name of the
  // download's name: it replaces a folder separator, the characters no
  // system takes in a name, control and invisible format characters, and a
  // blank or "~" at either end by "_", drops full stops at the ends, and
  // saves a name left empty as "download". The name must change by none of
  // that, so that the name saved is the name shown.
  function OutputNameFault(name) {
    const fileName = name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    const onlyBlanksAndStops = (text) => /^[\s.]*$/.test(text);
    if (onlyBlanksAndStops(fileName)) {
      return 'Type a name for the output file';
    }
    const extensionStart = fileName.lastIndexOf('.');
    if (extensionStart >= 0 && onlyBlanksAndStops(fileName.slice(0, extensionStart))) {
      return `Type a name before ${fileName.slice(extensionStart)}`;
    }
    const separator = /[/\\]/.exec(name);
    if (separator) {
      return `Type a name without "${separator[0]}": the document goes straight into the browser's download folder, not into a folder of it`;
    }
    const reserved = /[:*?"<>|]/.exec(name);
    if (reserved) {
      return `Type a name without "${reserved[0]}": the browser would save it as "_"`;
    }
    const invisible = /[\p{Cc}\p{Cf}\p{Zl}\p{Zp}]/u.exec(name);
    if (invisible) {
      const code = invisible[0].codePointAt(0).toString(16).toUpperCase().padStart(4, '0');
      return `Type a name without the invisible character U+${code}: the browser would save it as "_"`;
    }
    if (/^\s|\s$/.test(name)) {
      return 'Type a name without blanks at its start or end: the browser would save them as "_"';
    }
    if (/^\.|\.$/.test(name)) {
      return 'Type a name without a full stop at its start or end: the browser would leave it out';
    }
    if (/^~|~$/.test(name)) {
      return 'Type a name without "~" at its start or end: the browser would save it as "_"';
    }
    return '';
  }

  // The name the document is saved under: the typed one, with ".kml" when it
  // has no extension, as the window completes a chosen name (the worker's
  // core applies the same rule and hands back the name it wrote).
  function CompletedOutputName(name) {
    return name.includes('.') ? name : `${name}.kml`;
  }

  // Under the box, the name the document will be saved under, while the
  // name will do; its description is the message of what is wrong instead,
  // once the name has been judged.
  function describeOutputBox(fault, judged) {
    const marked = judged && fault !== '';
    outputError.textContent = marked ? fault : '';
    outputError.hidden = !marked;
    outputSavedName.textContent = fault === '' ? `Saved as ${CompletedOutputName(outputEdit.value)}` : '';
    outputSavedName.hidden = fault !== '';
    const described = [marked ? outputError.id : '', outputHint.id, fault === '' ? outputSavedName.id : ''];
    outputEdit.setAttribute('aria-describedby', described.filter((id) => id !== '').join(' '));
    if (marked) {
      outputEdit.setAttribute('aria-invalid', 'true');
    } else {
      outputEdit.removeAttribute('aria-invalid');
    }
  }

  // Marks the output box invalid, with the message of what is wrong as its
  // first description, or clears the mark; true when the name will do.
  function checkOutputName() {
    const fault = OutputNameFault(outputEdit.value);
    describeOutputBox(fault, true);
    return fault === '';
  }

  // The name is judged when Convert is pressed; once marked, every change
  // judges it again, so the mark goes as soon as the name will do.
  outputEdit.addEventListener('input', () => {
    describeOutputBox(OutputNameFault(outputEdit.value), outputEdit.hasAttribute('aria-invalid'));
  });

  // An outcome and a drawing tell of the settings and logs they were made
  // with: any change makes them go.
  function clearOutcome() {
    showOutcome('', false);
  }
  for (const control of [descriptionText, outputEdit, zOffsetEdit]) {
    control.addEventListener('input', clearOutcome);
  }
  for (const control of [...altitudeRadios, feetChk]) {
    control.addEventListener('change', clearOutcome);
  }

  // Shows a line of outcome (with more lines below it, and a warning), or
  // nothing; the drawing goes with every outcome shown here.
  function showOutcome(text, warning, details = [], notice = '') {
    const lines = [text, ...details].filter((line) => line !== '').map((line) => {
      const paragraph = document.createElement('p');
      paragraph.textContent = line;
      return paragraph;
    });
    if (notice) {
      const paragraph = document.createElement('p');
      paragraph.className = 'warning';
      paragraph.textContent = notice;
      lines.push(paragraph);
    }
    outcome.replaceChildren(...lines);
    outcome.classList.toggle('warning', warning);
    trackFigure.hidden = true;
    trackDrawing.replaceChildren();
    if (lines.length) {
      outcome.scrollIntoView({ block: 'nearest' });
    }
  }

  function pointsText(count) {
    return count === 0 ? 'no track point' : count === 1 ? '1 track point' : `${Numbers.format(count)} track points`;
  }

  // How a run that wrote no document ended, in words; name is the file the
  // worker said it names, as the user knows it.
  function failureText(kind, name) {
    switch (kind) {
      case 'outputIsAnInput':
        return `Unable to write ${name}: it is also an input`;
      case 'outputNotOpened':
      case 'inputNotOpened':
        return `Unable to open ${name}`;
      case 'readFailed':
        return `Unable to read ${name}`;
      case 'writeFailed':
        return `Unable to write ${name}`;
      default:
        return `The conversion stopped: ${kind}`;
    }
  }

  // What a run made, in words: the totals after "Conversion Complete", each
  // log that has more to tell (records that gave no point), and a notice
  // when no point was written at all.
  function showMade(made) {
    const text = 'Conversion Complete';
    if (!made) {
      showOutcome(text, false);
      return;
    }
    const { inputs } = made;
    const head = inputs.length === 0 ? `${text}: no logs, so no track point`
                                     : `${text}: ${pointsText(made.points)} from ${logCount(inputs.length)}`;
    const details = [];
    for (const input of inputs) {
      // A log whose every record gave a point adds nothing to the totals;
      // a single log's lack is the notice's.
      if (input.records === input.points || (inputs.length === 1 && input.points === 0)) {
        continue;
      }
      details.push(input.points > 0 ? `${input.name}: ${pointsText(input.points)} from ${Numbers.format(input.records)} records`
                                    : `${input.name}: no usable record`);
    }
    let notice = '';
    if (made.points === 0) {
      notice = inputs.length === 0
        ? 'No log was chosen: the document has no track.'
        : 'No track point was written: the document has no track. A file that is not a flight log, or a log ' +
          'without position fixes, gives none.';
    }
    showOutcome(head, false, details, notice);
  }

  // Draws the track under the outcome, from the points the worker handed
  // back; nothing when there is none.
  function showTrack(track, pointCount) {
    if (!track || track.length < 3) {
      return;
    }
    trackFigure.hidden = false;
    if (!AltrovaTrack.DrawTrack(trackDrawing, track, pointCount)) {
      trackFigure.hidden = true;
    }
  }

  // Leaving the page during a run would lose it: the browser asks first.
  function askBeforeLeaving(event) {
    event.preventDefault();
    event.returnValue = '';
  }

  // During a run the settings it was given stay as they are: the boxes are
  // read-only (still readable and in the Tab order), the options disabled.
  function setRunning(running) {
    convertBtn.disabled = running;
    addBtn.disabled = running;
    cancelBtn.hidden = !running;
    for (const box of [descriptionText, outputEdit, zOffsetEdit]) {
      box.readOnly = running;
    }
    for (const option of [...altitudeRadios, feetChk]) {
      option.disabled = running;
    }
    form.setAttribute('aria-busy', running ? 'true' : 'false');
    if (running) {
      window.addEventListener('beforeunload', askBeforeLeaving);
    } else {
      window.removeEventListener('beforeunload', askBeforeLeaving);
    }
    renderInputList();
  }

  function showProgress() {
    progressArea.hidden = false;
    progressArea.scrollIntoView({ block: 'nearest' });
  }

  // Removes a scratch file. The worker that wrote it may still hold its
  // lock for a moment after it has been ended: the removal is tried again.
  async function removeScratch(name) {
    for (let attempt = 0; attempt < 40; ++attempt) {
      try {
        const root = await navigator.storage.getDirectory();
        await root.removeEntry(name);
        return;
      } catch (error) {
        if (error.name === 'NotFoundError') {
          return;
        }
        await new Promise((resolve) => setTimeout(resolve, 250));
      }
    }
  }

  function endRun() {
    if (!run) {
      return;
    }
    clearTimeout(run.timer);
    run.worker.terminate();
    if (run.saving) {
      // An unfinished copy is abandoned: the picked file keeps what it had.
      run.saving.abort();
    }
    if (run.scratchName) {
      removeScratch(run.scratchName);
    }
    run = null;
    progressArea.hidden = true;
    progressBar.value = 0;
    setRunning(false);
  }

  function download(documentBlob, name) {
    const url = URL.createObjectURL(documentBlob);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    // The click has started the download, which holds the document itself,
    // not its address: revoking the address now lets the browser free the
    // document as soon as the download has it on disk.
    URL.revokeObjectURL(url);
  }

  // Copies the document (the scratch file, or the Blob of a run that could
  // not open one) into the picked file as a stream, a block at a time. The
  // picked file changes only when its writable stream closes, at the end of
  // a complete copy; an abort (signal) or a failure leaves it as it was.
  async function saveDocument(documentBlob, scratchName, target, signal) {
    let source = documentBlob;
    if (!source) {
      const root = await navigator.storage.getDirectory();
      source = await (await root.getFileHandle(scratchName)).getFile();
    }
    const writable = await target.createWritable();
    await source.stream().pipeTo(writable, { signal });
  }

  // The picker needs the user's click, so it opens before the run. A
  // cancelled picker converts nothing; a picker the browser will not show
  // leaves the download.
  async function pickAndConvert() {
    picking = true;
    let target = null;
    try {
      target = await window.showSaveFilePicker({ suggestedName: CompletedOutputName(outputEdit.value) });
    } catch (error) {
      if (error.name === 'AbortError') {
        picking = false;
        convertBtn.focus();
        return;
      }
    }
    picking = false;
    startRun(target);
  }

  const canPickTarget = typeof window.showSaveFilePicker === 'function' && window.isSecureContext &&
                        navigator.storage && typeof navigator.storage.getDirectory === 'function';

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (run || picking) {
      return;
    }
    if (!checkOutputName()) {
      showOutcome('', false);
      outputEdit.focus();
      return;
    }
    showOutcome('', false);
    if (canPickTarget) {
      pickAndConvert();
    } else {
      startRun(null);
    }
  });

  // Runs the conversion; target is the picked file the document goes into,
  // or null for a download.
  function startRun(target) {
    const worker = new Worker('altrova-worker.js');
    const scratchName = target ? `altrova-run-${crypto.randomUUID()}.kml` : '';
    run = { worker, timer: setTimeout(showProgress, ProgressDelayMs), scratchName, saving: null };
    setRunning(true);
    showOutcome('', false);
    cancelBtn.focus();
    const current = run;
    worker.onmessage = ({ data }) => {
      if (run !== current) {
        return;
      }
      if (data.type === 'progress') {
        progressBar.value = data.total > 0 ? data.done / data.total : 0;
      } else if (data.type === 'done') {
        outputEdit.value = data.outputName;
        describeOutputBox(OutputNameFault(data.outputName), false);
        if (target && data.complete) {
          finishSave(data);
          return;
        }
        endRun();
        if (data.complete) {
          download(data.document, data.outputName);
          showMade(data.made);
          showTrack(data.track, data.made ? data.made.points : 0);
        } else {
          showOutcome(failureText(data.kind, data.name), true);
        }
        convertBtn.focus();
      }
    };
    // The worker has done its part; the run lasts (Cancel still stops it)
    // until the document is saved into the picked file.
    const finishSave = async (data) => {
      worker.terminate();
      current.saving = new AbortController();
      let failure = null;
      try {
        await saveDocument(data.streamed ? null : data.document, scratchName, target, current.saving.signal);
      } catch (error) {
        failure = error;
      }
      if (run !== current) {
        return;
      }
      endRun();
      if (failure) {
        showOutcome(`Unable to save ${target.name}: ${failure.message || failure.name}`, true);
      } else {
        showMade(data.made);
        showTrack(data.track, data.made ? data.made.points : 0);
      }
      convertBtn.focus();
    };
    worker.onerror = (error) => {
      error.preventDefault();
      if (run === current) {
        endRun();
        showOutcome(`The conversion stopped: ${error.message || 'the browser ended it'}`, true);
      }
    };
    worker.postMessage({
      files: inputFiles.slice(),
      outputName: outputEdit.value,
      // The window hands every typed line break to the run as CR LF.
      description: descriptionText.value.replace(/\r?\n/g, '\r\n'),
      altitudeSource: Number(form.elements.altitudeSource.value),
      forceFeet: feetChk.checked,
      zOffset: zOffsetEdit.value,
      scratchName,
    });
  }

  // Cancel ends the worker with whatever it held: no document, no download.
  cancelBtn.addEventListener('click', () => {
    if (run) {
      endRun();
      showOutcome('Conversion Cancelled', false);
      convertBtn.focus();
    }
  });

  renderInputList();
  describeOutputBox(OutputNameFault(outputEdit.value), false);
})();
