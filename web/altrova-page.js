// The page: gathers the settings the window gathers, hands them with the
// chosen File objects to a worker that runs the conversion, shows the bytes
// read while it runs and offers the document as a download.
'use strict';

(() => {
  const form = document.getElementById('conversionForm');
  const descriptionText = document.getElementById('descriptionText');
  const inputList = document.getElementById('inputList');
  const inputListStatus = document.getElementById('inputListStatus');
  const addFiles = document.getElementById('addFiles');
  const addBtn = document.getElementById('addBtn');
  const outputEdit = document.getElementById('outputEdit');
  const outputError = document.getElementById('outputError');
  const outputHint = document.getElementById('outputHint');
  const feetChk = document.getElementById('feetChk');
  const zOffsetEdit = document.getElementById('zOffsetEdit');
  const convertBtn = document.getElementById('convertBtn');
  const cancelBtn = document.getElementById('cancelBtn');
  const progressArea = document.getElementById('progressArea');
  const progressBar = document.getElementById('progressBar');
  const outcome = document.getElementById('outcome');

  // A run shorter than this shows no progress bar.
  const ProgressDelayMs = 400;

  const inputFiles = [];  // File objects, in the order they are read
  let run = null;         // { worker, timer } while a conversion runs

  function sizeText(bytes) {
    if (bytes < 1000) {
      return `${bytes} bytes`;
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

  function renderInputList(focusIndex, focusAction) {
    inputList.replaceChildren();
    inputFiles.forEach((file, index) => {
      const item = document.createElement('li');
      const name = document.createElement('span');
      name.className = 'name';
      name.textContent = file.name;
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = sizeText(file.size);
      item.append(name, size);
      const actions = [
        ['up', 'Up', `Move ${file.name} up`, index > 0, () => moveInput(index, index - 1, 'up')],
        ['down', 'Down', `Move ${file.name} down`, index + 1 < inputFiles.length, () => moveInput(index, index + 1, 'down')],
        ['remove', 'Remove', `Remove ${file.name}`, true, () => removeInput(index)],
      ];
      for (const [action, caption, label, enabled, handler] of actions) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = caption;
        button.dataset.action = action;
        button.setAttribute('aria-label', label);
        button.disabled = !enabled || run !== null;
        button.addEventListener('click', handler);
        item.append(button);
      }
      inputList.append(item);
    });
    // Keep the keyboard where it was: on the same button of the moved item,
    // or the nearest enabled one.
    if (focusIndex !== undefined) {
      const item = inputList.children[Math.min(focusIndex, inputList.children.length - 1)];
      const target = item && ([...item.querySelectorAll('button')].find(
        (button) => button.dataset.action === focusAction && !button.disabled) || item.querySelector('button:not(:disabled)'));
      (target || addBtn).focus();
    }
  }

  function addInputs(files) {
    if (run || files.length === 0) {
      return;
    }
    // Reading the sizes now fixes each file as it is when chosen: a log
    // changed or removed afterwards then fails its read instead of passing
    // for another file.
    files.forEach((file) => file.size);
    inputFiles.push(...files);
    renderInputList();
    announceInputs(files.length === 1 ? `${files[0].name} added` : `${logCount(files.length)} added`);
  }

  function moveInput(from, to, action) {
    const [file] = inputFiles.splice(from, 1);
    inputFiles.splice(to, 0, file);
    renderInputList(to, action);
  }

  function removeInput(index) {
    const [file] = inputFiles.splice(index, 1);
    renderInputList(index, 'remove');
    announceInputs(`${file.name} removed`);
  }

  addBtn.addEventListener('click', () => addFiles.click());
  addFiles.addEventListener('change', () => {
    addInputs([...addFiles.files]);
    addFiles.value = '';
  });

  // Files dropped anywhere on the page join the list in the order dropped.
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
    if (event.dataTransfer && event.dataTransfer.files.length) {
      addInputs([...event.dataTransfer.files]);
    }
  });

  // What the output name lacks to be saved under that name, or '' when it
  // lacks nothing. The part after the last folder separator is the file's
  // name: the browser drops the full stops at its ends and saves one left
  // empty as "download", so it needs something besides blanks and full stops,
  // and so does the part before its extension (".kml" would be saved as "kml").
  function missingInOutputName(name) {
    const fileName = name.slice(Math.max(name.lastIndexOf('/'), name.lastIndexOf('\\')) + 1);
    const onlyBlanksAndStops = (text) => /^[\s.]*$/.test(text);
    if (onlyBlanksAndStops(fileName)) {
      return 'Type a name for the output file';
    }
    const extensionStart = fileName.lastIndexOf('.');
    if (extensionStart >= 0 && onlyBlanksAndStops(fileName.slice(0, extensionStart))) {
      return `Type a name before ${fileName.slice(extensionStart)}`;
    }
    return '';
  }

  // Marks the output box invalid, with the message of what is missing as its
  // first description, or clears the mark; true when the name will do.
  function checkOutputName() {
    const missing = missingInOutputName(outputEdit.value);
    outputError.textContent = missing;
    outputError.hidden = missing === '';
    if (missing) {
      outputEdit.setAttribute('aria-invalid', 'true');
      outputEdit.setAttribute('aria-describedby', `${outputError.id} ${outputHint.id}`);
    } else {
      outputEdit.removeAttribute('aria-invalid');
      outputEdit.setAttribute('aria-describedby', outputHint.id);
    }
    return missing === '';
  }

  // The name is judged when Convert is pressed; once marked, every change
  // judges it again, so the mark goes as soon as the name will do.
  outputEdit.addEventListener('input', () => {
    if (outputEdit.hasAttribute('aria-invalid')) {
      checkOutputName();
    }
  });

  function showOutcome(text, warning) {
    outcome.textContent = text;
    outcome.classList.toggle('warning', warning);
  }

  function setRunning(running) {
    convertBtn.disabled = running;
    addBtn.disabled = running;
    cancelBtn.hidden = !running;
    form.setAttribute('aria-busy', running ? 'true' : 'false');
    renderInputList();
  }

  function endRun() {
    if (!run) {
      return;
    }
    clearTimeout(run.timer);
    run.worker.terminate();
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
    // The browser has taken the document once the click is handled.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (run) {
      return;
    }
    if (!checkOutputName()) {
      showOutcome('', false);
      outputEdit.focus();
      return;
    }
    const worker = new Worker('altrova-worker.js');
    run = { worker, timer: setTimeout(() => { progressArea.hidden = false; }, ProgressDelayMs) };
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
        endRun();
        if (data.document) {
          download(data.document, data.outputName);
        }
        showOutcome(data.text, !data.document);
        convertBtn.focus();
      }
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
    });
  });

  // Cancel ends the worker with whatever it held: no document, no download.
  cancelBtn.addEventListener('click', () => {
    if (run) {
      endRun();
      showOutcome('Conversion Cancelled', false);
      convertBtn.focus();
    }
  });

  renderInputList();
})();
